#pragma once
// Panel classes that record every lifecycle hook into one shared list, and the templates
// they load from, written into a resource root of the test's own.
#include <string>
#include <vector>

#include "engine/json/FieldList.h"
#include "ui/CustomPanel.h"

namespace ui_test {

std::vector<std::string>& HookLog();

// A panel whose hooks append "<Name>.<hook>" to HookLog().
template <char Name, class Base = UIPanel>
class Recording : public Base {
 public:
  static const engine::json::FieldList<Recording>& Fields() {
    static const auto fields = engine::json::FieldList<Recording>().Inherit(Base::Fields());
    return fields;
  }
  static std::string Id() { return std::string(1, Name); }
  static void Record(const char* hook) { HookLog().push_back(Id() + "." + hook); }

  void AddListener() override { Record("AddListener"); }
  void OnOpen() override { Record("OnOpen"); }
  void OnClose() override { Record("OnClose"); }
  void OpenTween() override {
    Record("OpenTween");
    Base::OpenTween();
  }
  void CloseTween() override {
    Record("CloseTween");
    Base::CloseTween();
  }
  void OpenAudio() override { Record("OpenAudio"); }
  void CloseAudio() override { Record("CloseAudio"); }
  void OpenEffect() override { Record("OpenEffect"); }
  void CloseEffect() override { Record("CloseEffect"); }

 protected:
  void OnInit() override { Record("OnInit"); }
};

// A full-screen panel template: own canvas and group, a close button "Close" and a content
// box "Box" (960 × 1200); `extra` is appended to the panel component's fields.
std::string PanelTemplate(const std::string& type, const std::string& extra = "");
// Writes root/Prefabs/UIPrefabs/<type>.json.
void WritePanel(const std::string& root, const std::string& type, const std::string& json);

}  // namespace ui_test
