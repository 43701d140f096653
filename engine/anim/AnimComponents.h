#pragma once
// Makes Animator known to templates (once, at start-up).
namespace engine {
void RegisterAnimComponents();
}
