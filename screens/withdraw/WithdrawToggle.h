#pragma once
// One option of the withdraw grid: an amount in yuan of one currency, the option id the backend
// knows it by, and two looks that each show the amount and the withdrawals left today.
// Template fields: CustomToggle's ("m_UnSelected" / "m_Selected" records add "m_RemainingLabel"
// and "m_PriceLabel"), "m_WithdrawType", "m_ID", "m_Money".
#include <cstdint>

#include "core/GlobalEnum.h"
#include "engine/ui/Text.h"
#include "ui/CustomToggle.h"

class WithdrawToggle : public CustomToggle {
 public:
  // The labels both looks share; a look records the colour of its count.
  class WithdrawSelect : public ::Selected {
   public:
    static const engine::json::FieldList<WithdrawSelect>& Fields();
    virtual void RefreshView(int32_t, float) {}
    // Labels not set on the template are the look's children "RemainingLabel" / "PriceLabel".
    void EditorInit(engine::Transform& parent) override;

    engine::Ref<engine::Text> m_RemainingLabel;
    engine::Ref<engine::Text> m_PriceLabel;

   protected:
    void Internal_Refresh(const char* countColor, int32_t count, float price);
  };
  class WithdrawSelected : public WithdrawSelect {
   public:
    static const engine::json::FieldList<WithdrawSelected>& Fields();
    std::string_view RectName() const override { return "Selected"; }
    void RefreshView(int32_t count, float price) override {
      Internal_Refresh("#ffde00", count, price);
    }
  };
  class WithdrawUnSelected : public WithdrawSelect {
   public:
    static const engine::json::FieldList<WithdrawUnSelected>& Fields();
    std::string_view RectName() const override { return "UnSelected"; }
    void RefreshView(int32_t count, float price) override {
      Internal_Refresh("#00f6ff", count, price);
    }
  };

  static const engine::json::FieldList<WithdrawToggle>& Fields();

  SelectBase& Selected() override { return m_Selected; }
  SelectBase& UnSelected() override { return m_UnSelected; }
  GlobalEnum::WithdrawType WithdrawType() const { return m_WithdrawType; }
  int32_t ID() const { return m_ID; }
  float Money() const { return m_Money; }

  void RefreshView(int32_t count, float price);

 private:
  GlobalEnum::WithdrawType m_WithdrawType = GlobalEnum::WithdrawType::Gold;
  int32_t m_ID = 0;
  float m_Money = 0;
  WithdrawUnSelected m_UnSelected;
  WithdrawSelected m_Selected;
};
