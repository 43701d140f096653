/*
 * Fetches a blade from the pool whenever the held reference is empty.
 */
#include "game/BladeManager.h"

#include "core/Utils.h"

BladeBase* BladeManager::CurrentBlade() {
  if (!m_CurrentBlade) m_CurrentBlade = Utils::Pool_Get<BladeBase>(this, Path_DefaultBlade);
  return m_CurrentBlade.Get();
}
