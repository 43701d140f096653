/*
 * Starts a local HTTPS server with a throwaway certificate, sends one request to it and checks
 * that the exchange fails without handing over any of the body. The server runs on its own thread
 * while the test thread steps frames.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/web/WebRequest.h"
#include "tests/support/LocalServer.h"

// A TLS server with a self-signed certificate: the exchange must end with a certificate
// error, since nothing lets a request skip verification.
TEST(WebRequestTls, ASelfSignedCertificateIsRefused) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's key files.
  fs::path dir = fs::temp_directory_path() / ("web-tls-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
  std::string command =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " + key +
      " -out " + cert + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0)
    GTEST_SKIP() << "openssl could not make a test certificate";

  httplib::SSLServer server(cert.c_str(), key.c_str());
  server.Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("secret", "text/plain");
  });
  int port = server.bind_to_any_port("127.0.0.1");
  // listen_after_bind blocks until stop is called, hence the thread.
  std::thread thread([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  testing_support::HeadlessApp app;
  auto request = engine::web::WebRequest::Get("https://127.0.0.1:" + std::to_string(port) + "/");
  request.Send();
  bool done = web_test::StepUntil(app, [&] { return request.IsDone(); });
  // Stop, join and clean-up come before the first assertion: a failed ASSERT returns at once, and
  // destroying a thread that is still joinable would terminate the program.
  server.stop();
  thread.join();
  fs::remove_all(dir);
  ASSERT_TRUE(done);
  EXPECT_TRUE(request.Failed());
  EXPECT_TRUE(request.Body().empty());
  EXPECT_NE(request.Error().find("certificate"), std::string::npos) << request.Error();
}
