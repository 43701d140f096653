#pragma once
// Kept from an earlier task design and not used by the game: an award id and its count.
#include <cstdint>

struct TaskAward {
  int32_t m_AwardID = 0;
  int32_t m_AwardCount = 0;

  TaskAward() = default;
  TaskAward(int32_t awardID, int32_t awardCount) : m_AwardID(awardID), m_AwardCount(awardCount) {}
  void Add(int32_t count) { m_AwardCount += count; }
};
