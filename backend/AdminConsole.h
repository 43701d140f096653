#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "AdminPages.h"
#include "Economy.h"
#include "HttpTransport.h"
#include "Metrics.h"
#include "OperatorAuth.h"
#include "RateLimiter.h"
#include "Store.h"

namespace redslice::backend {

// Who may read /metrics.
enum class MetricsAccess { Off, Loopback, Login };

// The operator console under /admin (and /metrics): server-drawn pages over the same store
// and economy calls as the operator's command line. Every page but the login page needs a
// session; every POST needs the session's CSRF token; failed logins are rate-limited per
// client address and per operator name.
class AdminConsole {
 public:
  // With `pages`, makes the first operator ("admin", a random password) when the store has
  // none; the password is then in FirstRunPassword() to be printed once. Without, only
  // /metrics is served (and only from loopback).
  AdminConsole(Store& store, Economy& economy, Metrics& metrics, bool pages,
               MetricsAccess metricsAccess, bool secureCookies);

  static bool Serves(std::string_view path);
  // `gauges` fills the gauges of /metrics when it is asked for.
  HttpResponse Answer(const HttpRequest& request, const Metrics::Gauges& gauges);
  const std::optional<std::string>& FirstRunPassword() const { return m_FirstRunPassword; }

 private:
  HttpResponse Login(const HttpRequest& request);
  HttpResponse LoginForm(std::string_view message, int status);
  HttpResponse Logout(const HttpRequest& request);
  HttpResponse MetricsPage(const HttpRequest& request, const Metrics::Gauges& gauges);
  HttpResponse Page(const HttpRequest& request, const OperatorSession& session);
  HttpResponse Post(const HttpRequest& request, const OperatorSession& session);
  HttpResponse ShowDashboard(const PageFrame& frame);
  HttpResponse ShowAccounts(const PageFrame& frame, std::string_view query);
  HttpResponse ShowAccount(const PageFrame& frame, std::string_view query);
  HttpResponse ShowWithdrawals(const PageFrame& frame);
  HttpResponse ShowFlagged(const PageFrame& frame);
  HttpResponse Review(std::string_view body, const OperatorSession& session);
  HttpResponse Suspend(std::string_view body, const OperatorSession& session);
  std::optional<OperatorSession> SessionOf(const HttpRequest& request);
  PageFrame FrameFor(const OperatorSession& session, std::string_view query) const;

  Store& m_Store;
  Economy& m_Economy;
  Metrics& m_Metrics;
  bool m_Pages;
  MetricsAccess m_MetricsAccess;
  bool m_SecureCookies;
  OperatorSessions m_Sessions;
  RateLimiter m_FailuresPerAddress;
  RateLimiter m_FailuresPerName;
  std::optional<std::string> m_FirstRunPassword;
};

// "a=1&b=x%20y": the decoded value of the first `name`, or nothing.
std::optional<std::string> FormValue(std::string_view form, std::string_view name);
// Every decoded value of `name`, in order.
std::vector<std::string> FormValues(std::string_view form, std::string_view name);
// The value of cookie `name` in a Cookie header, or "".
std::string CookieValue(std::string_view header, std::string_view name);

}  // namespace redslice::backend
