/*
 * Draws a number as pictures by giving each digit image a sprite from the game-time atlas. Convert
 * splits the number into digits, and both GetNum overloads end in the same atlas lookup by text
 * key.
 */
#include "ui/ImageTime.h"

#include "content/AtlasManager.h"
#include "core/ListPool.h"
#include "core/Utils.h"
#include "engine/json/FieldList.h"
#include "engine/log/Log.h"
#include "engine/templates/TemplateRefs.h"

namespace {

constexpr std::string_view kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};

}  // namespace

const engine::json::FieldList<ImageTime>& ImageTime::Fields() {
  static const auto fields = engine::json::FieldList<ImageTime>()
                                 .Add("m_Rect", &ImageTime::m_Rect)
                                 .Add("m_TimeImage", &ImageTime::m_TimeImage);
  return fields;
}

std::shared_ptr<engine::Sprite> ImageTime::GetNum(std::string_view key) {
  return AtlasManager::Instance().LoadSprite(GlobalEnum::AtlasType::GameTimeAtlas, key);
}

std::shared_ptr<engine::Sprite> ImageTime::GetNum(int num) {
  // The range check keeps the index inside kDigits. Another number is looked up under its own
  // text, so 12 asks for "12"; that temporary string lives until the call returns.
  if (num >= 0 && num <= 9) return GetNum(kDigits[num]);
  return GetNum(std::string_view(std::to_string(num)));
}

void ImageTime::Convert(int64_t time) {
  std::unique_ptr<std::vector<int>> digits = Utils::Split(time);
  if (digits->size() > m_TimeImage.size())
    engine::Log::Warning("ImageTime: {} has {} digits but {} images; the last are not shown", time,
                         digits->size(), m_TimeImage.size());
  // The shorter of the two lists sets the end. With 1234 and two images, only 1 and 2 are drawn.
  for (size_t i = 0; i < digits->size() && i < m_TimeImage.size(); ++i)
    if (engine::Image* image = m_TimeImage[i].Get()) image->sprite = GetNum((*digits)[i]);
  ListPool<int>::Release(std::move(digits));
}

void ImageTime::Show() {
  if (!Owner().ActiveSelf()) Owner().SetActive(true);
}

void ImageTime::Hide() {
  if (Owner().ActiveSelf()) Owner().SetActive(false);
}
