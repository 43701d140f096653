#pragma once
// Sort orders panels are opened on. A higher number draws above a lower one; a closed panel
// has layer 0. Pages step by 20 and pop-up panels by 30, so every page lies below every
// pop-up panel.
struct UILayer {
  static constexpr int Layer_Page_1 = 10;
  static constexpr int Layer_Page_2 = 30;
  static constexpr int Layer_Page_3 = 50;
  static constexpr int Layer_Panel_1 = 100;
  static constexpr int Layer_Panel_2 = 130;
  static constexpr int Layer_Panel_3 = 160;
  static constexpr int Layer_Panel_4 = 190;
  static constexpr int Layer_Panel_5 = 220;
  static constexpr int Layer_Panel_6 = 250;
};
