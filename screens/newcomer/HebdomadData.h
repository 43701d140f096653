#pragma once
// The record of the newcomer page's seven days (hebdomad). Declared for the page's design with
// no members: the day tabs work from the account's creation time alone
// (RawnessPage::RefreshHebdomad), so there is nothing to keep.
class HebdomadData {};
