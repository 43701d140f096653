/*
 * Holds the one hook list that recording panels append to, and builds and writes the panel JSON
 * that tests load by type name.
 */
#include "tests/unit/ui/PanelTestKit.h"

#include "tests/unit/ui/UiFrameworkTest.h"

namespace ui_test {

// The list lives as long as the process, so entries from an earlier test stay until someone clears
// them.
std::vector<std::string>& HookLog() {
  static std::vector<std::string> log;
  return log;
}

// `extra` is spliced in straight after the last field, so it must start with a comma, as in `,
// "_TweenRect": "Box"`.
std::string PanelTemplate(const std::string& type, const std::string& extra) {
  return R"({"name": ")" + type + R"(", "components": [
    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    {"type": "Canvas", "overrideSorting": true, "sortingOrder": 7},
    {"type": "CanvasGroup"}, {"type": "GraphicRaycaster"},
    {"type": ")" +
         type + R"(", "m_Canvas": ".", "m_CanvasGroup": ".", "m_CloseButtonList": ["Close"])" +
         extra + R"(}],
  "children": [
    {"name": "Box", "components": [{"type": "RectTransform", "sizeDelta": [960, 1200]}, {"type": "Image"}]},
    {"name": "Close", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]}]})";
}

void WritePanel(const std::string& root, const std::string& type, const std::string& json) {
  WriteFile(root + "/Prefabs/UIPrefabs/" + type + ".json", json);
}

}  // namespace ui_test
