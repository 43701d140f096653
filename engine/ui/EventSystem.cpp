/*
 * Turns polled pointers into press, drag, release and click calls on components. Update runs only
 * in the current event system and keeps one PointerState per pointer id, which carries the
 * handlers chosen at the press through to the release. Press picks them, Move may hand the gesture
 * to the drag handler, and Release ends it and decides on the click. Handlers are held as Refs and
 * looked up again before each call, since scene code runs between the steps.
 */
#include "engine/ui/EventSystem.h"

#include "engine/input/Input.h"
#include "engine/json/FieldList.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIFrame.h"

namespace engine {
namespace {

Ref<EventSystem>& CurrentRef() {
  static Ref<EventSystem> current;
  return current;
}

// The first enabled component of the handler kind from `o` up through its parents.
template <class Handler>
Component* FindHandler(const SceneObject* o) {
  // The nearest object wins; on one object, the earlier component does.
  for (; o; o = o->Parent())
    for (const auto& c : o->Components())
      if (!c->IsDestroyed() && c->IsActiveAndEnabled() && dynamic_cast<Handler*>(c.get()))
        return c.get();
  return nullptr;
}

// Null when the component is gone, inactive or disabled since the press, so a handler switched off
// in mid-gesture gets no further calls.
template <class Handler>
Handler* Live(const Ref<Component>& ref) {
  Component* c = ref.Get();
  return c && c->IsActiveAndEnabled() ? dynamic_cast<Handler*>(c) : nullptr;
}

const SceneObject* HitObject(Vec2 screen) {
  const Graphic* g = EventSystem::Raycast(screen);
  return g ? &g->Owner() : nullptr;
}

}  // namespace

const json::FieldList<EventSystem>& EventSystem::Fields() {
  static const json::FieldList<EventSystem> fields =
      json::FieldList<EventSystem>().Add("dragThreshold", &EventSystem::dragThreshold);
  return fields;
}

EventSystem* EventSystem::Current() {
  return CurrentRef().Get();
}

void EventSystem::OnEnable() {
  // The first to be enabled holds the place; another enabled meanwhile stays idle in Update.
  if (!CurrentRef()) CurrentRef() = this;
}

void EventSystem::OnDisable() {
  if (CurrentRef().Get() == this) CurrentRef() = nullptr;
}

bool EventSystem::IsPointerOverUI(int index) {
  const Pointer* p = Input::GetPointer(index);
  return p && Raycast(p->position) != nullptr;
}

Graphic* EventSystem::Raycast(Vec2 screen) {
  ui_detail::UIFrame& frame = ui_detail::UIFrame::Get();
  frame.EnsurePrepared();
  return frame.Raycast(screen);
}

// The reference points into pointers_, so adding a state for a new id may invalidate it.
EventSystem::PointerState& EventSystem::StateFor(int id) {
  for (PointerState& s : pointers_)
    if (s.id == id) return s;
  pointers_.push_back({});
  pointers_.back().id = id;
  return pointers_.back();
}

void EventSystem::Update() {
  if (Current() != this) return;
  for (int i = 0; i < Input::PointerCount(); ++i) {
    const Pointer* p = Input::GetPointer(i);
    if (!p) continue;
    PointerState& s = StateFor(p->id);
    PointerEventData e{p->id, p->position, p->delta, s.pressPosition};
    // Down and up are tested separately, so a tap that starts and ends within one frame gets both
    // Press and Release. Without a recorded press, held and up are ignored.
    if (p->down)
      Press(s, e);
    else if (p->held && s.down)
      Move(s, e);
    if (p->up && s.down) Release(s, e);
  }
}

void EventSystem::Press(PointerState& s, PointerEventData& e) {
  ui_detail::UIFrame::Get()
      .Prepare();  // this frame's layout: the code of the last frame may have moved things
  const SceneObject* hit = HitObject(e.position);
  s.down = true;
  s.dragging = false;
  s.clickable = true;
  s.pressPosition = e.pressPosition = e.position;
  // The three searches are independent: a button inside a scroll view can take press and click
  // while the view, further up, takes the drag.
  s.press = FindHandler<PointerDownHandler>(hit);
  s.click = FindHandler<PointerClickHandler>(hit);
  s.drag = FindHandler<DragHandler>(hit);
  if (auto* h = Live<PointerDownHandler>(s.press)) h->OnPointerDown(e);
}

void EventSystem::Move(PointerState& s, PointerEventData& e) {
  // The distance is measured from the press point, not summed along the way: at a threshold of 20,
  // an offset of (12, 16) has length 20 and starts the drag.
  if (!s.dragging && s.drag && (e.position - s.pressPosition).Length() >= dragThreshold) {
    s.dragging = true;
    // A component that handles both press and drag keeps its press, and gets its OnPointerUp in
    // Release.
    if (s.drag != s.press) {
      // The drag takes the gesture over: the pressed control lets go and will not click.
      if (auto* up = Live<PointerUpHandler>(s.press)) up->OnPointerUp(e);
      // Cleared so that Release does not send a second OnPointerUp.
      s.press = nullptr;
      s.clickable = false;
    }
    if (auto* d = Live<DragHandler>(s.drag)) d->OnBeginDrag(e);
  }
  if (s.dragging)
    if (auto* d = Live<DragHandler>(s.drag)) d->OnDrag(e);
}

void EventSystem::Release(PointerState& s, PointerEventData& e) {
  if (auto* up = Live<PointerUpHandler>(s.press)) up->OnPointerUp(e);
  if (s.clickable && s.click && !s.dragging) {
    ui_detail::UIFrame::Get().EnsurePrepared();
    // Compares handlers, not graphics, so releasing over another child of the same button still
    // clicks. The hit test runs after OnPointerUp, which may have changed what lies under the
    // pointer.
    if (Ref<Component>(FindHandler<PointerClickHandler>(HitObject(e.position))) == s.click)
      if (auto* c = Live<PointerClickHandler>(s.click)) c->OnPointerClick(e);
  }
  if (s.dragging)
    if (auto* d = Live<DragHandler>(s.drag)) d->OnEndDrag(e);
  const int id = s.id;
  // Drops the handlers and flags but keeps the id, so StateFor finds this entry again for the same
  // pointer.
  s = {};
  s.id = id;
}

}  // namespace engine
