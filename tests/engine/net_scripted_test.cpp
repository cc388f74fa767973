/*
 * Tests the Network layer without sockets, with a ScriptedTransport whose replies the test
 * decides. A request is recorded and stays pending until respond, fail or an automatic answer
 * completes it; pump() then collects the completion and runtime.step() runs the listener.
 * Listeners made by record() write to seen, so its order is the order of delivery. Download cases
 * also set a path resolver before the request, because the path is resolved when the request is
 * made.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/network.hpp"
#include "engine/runtime.hpp"

namespace {

namespace fs = std::filesystem;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Leaves the other parameters at their defaults, for the tests that tell requests apart by body
// alone.
engine::RequestParams withBody(std::string body) {
  engine::RequestParams p;
  p.body = std::move(body);
  return p;
}

// The declaration order of the members matters: network is built on runtime, and scripted refers
// to the transport that network owns, so it must come after both. The cast holds because the
// constructor itself passes in a ScriptedTransport.
class ScriptedNetworkTest : public ::testing::Test {
 protected:
  ScriptedNetworkTest()
      : runtime(std::make_unique<engine::VirtualClock>()),
        network(runtime, std::make_unique<engine::ScriptedTransport>()),
        scripted(static_cast<engine::ScriptedTransport&>(network.transport())) {
    // Collects the message of an exception that escapes a listener, so that a test can check it.
    runtime.setUnhandledErrorListener([this](const std::string& m) {
      errors.push_back(m);
      return true;
    });
  }

  // One pass of the loop as the engine runs it: collect completions, then deliver them.
  void loop() {
    network.pump();
    runtime.step();
  }

  // Builds a listener that appends "tag:response", or "tag:error" for a failure, for example
  // "second:two". The tag is captured by value because the listener runs long after this call has
  // returned.
  engine::NetworkListener record(const std::string& tag) {
    return [this, tag](const engine::NetworkEvent& ev) {
      seen.push_back(tag + (ev.isError ? ":error" : ":" + ev.response));
    };
  }

  engine::Runtime runtime;
  engine::Network network;
  engine::ScriptedTransport& scripted;
  std::vector<std::string> seen;
  std::vector<std::string> errors;
};

TEST_F(ScriptedNetworkTest, RecordsEveryRequestAsSent) {
  engine::RequestParams p;
  p.body = engine::formBody({{"Dato0", "1"}});
  p.headers = {{"Content-Type", "application/json"}, {"Authorization", "Token x"}};
  auto id = network.request("http://h/consulta.php", "POST", record("a"), p);
  network.request("http://h/other.php", "POST", record("b"));

  ASSERT_EQ(scripted.requests().size(), 2u);
  const auto& r = scripted.requests()[0];
  // The id handed to the caller is the one the transport sees, which is what lets tests answer by
  // id with respondTo and failId.
  EXPECT_EQ(r.id, id);
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.url, "http://h/consulta.php");
  EXPECT_EQ(r.body, "&Dato0=1");
  EXPECT_EQ(r.headers, p.headers);
  EXPECT_EQ(scripted.pending().size(), 2u);
  EXPECT_EQ(network.inFlight(), 2u);
  EXPECT_NE(scripted.requests()[1].id, id);
}

TEST_F(ScriptedNetworkTest, CompletionsArriveInTheOrderTheyAreAnswered) {
  network.request("http://h/consulta.php", "POST", record("first"), withBody("&Dato0=1"));
  network.request("http://h/consulta.php", "POST", record("second"), withBody("&Dato0=2"));
  network.request("http://h/insert_delete.php", "POST", record("third"));

  ASSERT_NE(scripted.findPending("consulta.php", "Dato0=2"), nullptr);
  // Two pending requests share this URL, so the body text picks the second one. Answering it first
  // makes delivery differ from the order of sending.
  EXPECT_TRUE(scripted.respond("consulta.php", "two", 200, "Dato0=2"));
  EXPECT_TRUE(scripted.fail("insert_delete.php"));
  // With no body text given, the URL fragment is enough: only the first request to this address is
  // still pending.
  EXPECT_TRUE(scripted.respond("consulta.php", "one"));
  // A request leaves the pending ones when it is answered, so nothing matches now and false comes
  // back.
  EXPECT_FALSE(scripted.respond("consulta.php", "nobody left"));
  EXPECT_TRUE(seen.empty()) << "nothing is delivered outside the loop";

  loop();
  EXPECT_EQ(seen, (std::vector<std::string>{"second:two", "third:error", "first:one"}));
  EXPECT_EQ(network.inFlight(), 0u);
  // A request is answered once: a second completion for the same id goes nowhere.
  loop();
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(ScriptedNetworkTest, EventCarriesStatusUrlAndMessage) {
  std::vector<engine::NetworkEvent> events;
  auto keep = [&](const engine::NetworkEvent& ev) { events.push_back(ev); };
  auto a = network.request("http://h/a.php", "POST", keep);
  auto b = network.request("http://h/b.php", "POST", keep);
  EXPECT_TRUE(scripted.respondTo(a, "not found", 404));
  // The request is chosen by id here, not by URL. The second failId below returns false because
  // the request already has its completion.
  EXPECT_TRUE(scripted.failId(b, "timed out"));
  EXPECT_FALSE(scripted.failId(b));
  loop();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_FALSE(events[0].isError) << "an HTTP error status is a reply, not a network failure";
  EXPECT_EQ(events[0].status, 404);
  EXPECT_EQ(events[0].response, "not found");
  EXPECT_EQ(events[0].url, "http://h/a.php");
  EXPECT_EQ(events[0].requestId, a);
  EXPECT_EQ(events[0].phase, "ended");
  EXPECT_TRUE(events[1].isError);
  EXPECT_EQ(events[1].errorMessage, "timed out");
  EXPECT_TRUE(events[1].response.empty());
}

// The throwing listener is delivered first on purpose: the second reply is in the same pass and
// must still reach its own listener.
TEST_F(ScriptedNetworkTest, ListenerThatThrowsGoesToTheErrorListenerAndOthersStillRun) {
  network.request("http://h/a.php", "POST",
                  [](const engine::NetworkEvent&) { throw std::runtime_error("boom"); });
  network.request("http://h/b.php", "POST", record("b"));
  scripted.respond("a.php", "x");
  scripted.respond("b.php", "y");
  loop();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("boom"), std::string::npos);
  EXPECT_EQ(seen, std::vector<std::string>{"b:y"});
}

// Starting a request from inside a delivery must work, since a retry after a failure does just
// that. The new request is pending after the pass and needs an answer and a pass of its own.
TEST_F(ScriptedNetworkTest, ListenerMayStartTheNextRequest) {
  network.request("http://h/a.php", "POST", [&](const engine::NetworkEvent&) {
    network.request("http://h/again.php", "POST", record("again"));
  });
  scripted.fail("a.php");
  loop();
  ASSERT_NE(scripted.findPending("again.php"), nullptr);
  scripted.respond("again.php", "ok");
  loop();
  EXPECT_EQ(seen, std::vector<std::string>{"again:ok"});
}

TEST_F(ScriptedNetworkTest, AutoRespondAnswersAsRequestsStart) {
  // The handler is asked as each matching request starts. An event completes the request at once;
  // nullopt leaves it pending, to be answered by hand.
  scripted.autoRespond("consulta2.php",
                       [](const engine::HttpRequest& r) -> std::optional<engine::NetworkEvent> {
                         if (r.body.find("Dato0=16") == std::string::npos)
                           return std::nullopt;  // left for the test
                         engine::NetworkEvent ev;
                         ev.response = R"({"flag":true})";
                         return ev;
                       });
  network.request("http://h/consulta2.php", "POST", record("auto"), withBody("&Dato0=16"));
  network.request("http://h/consulta2.php", "POST", record("manual"), withBody("&Dato0=17"));
  // Checked before the loop runs: the request with Dato0=16 already has its answer, and only the
  // one with 17 is waiting.
  EXPECT_EQ(scripted.pending().size(), 1u);
  loop();
  EXPECT_EQ(seen, std::vector<std::string>{R"(auto:{"flag":true})"});
  scripted.clearAutoResponses();
  network.request("http://h/consulta2.php", "POST", record("later"), withBody("&Dato0=16"));
  // With the handler gone, the same body that was answered before now stays pending, next to the
  // one with 17. All three requests remain recorded, answered or not.
  EXPECT_EQ(scripted.pending().size(), 2u);
  EXPECT_EQ(scripted.requests().size(), 3u);
}

// A downloaded picture (the member's photo, the advert) is the owner's alone, also when it
// replaces a file that everyone could read.
TEST_F(ScriptedNetworkTest, DownloadedFileIsReadableByItsOwnerOnly) {
  fs::path dir = fs::temp_directory_path() /
                 ("velmora_net_mode_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::create_directories(dir);
  std::ofstream(dir / "foto.jpg") << "older photo";
  // Opened to everyone first, so that keeping the old file's mode would fail the check;
  // anuncio.png covers the case of a file that did not exist.
  fs::permissions(dir / "foto.jpg", fs::perms::all);
  network.setPathResolver([&](const std::string& f, engine::BaseDir) { return (dir / f).string(); });
  std::vector<engine::NetworkEvent> events;
  network.download(
      "http://h/Fotos/1.jpg", [&](const engine::NetworkEvent& ev) { events.push_back(ev); }, "foto.jpg");
  network.download(
      "http://h/Publicidad/a.png", [&](const engine::NetworkEvent& ev) { events.push_back(ev); },
      "anuncio.png");
  scripted.respond("1.jpg", "jpeg");
  scripted.respond("a.png", "png");
  loop();
  ASSERT_EQ(events.size(), 2u);
  for (const char* name : {"foto.jpg", "anuncio.png"}) {
    // Exactly read and write for the owner, mode 0600: an extra bit fails as much as a missing
    // one.
    EXPECT_EQ(fs::status(dir / name).permissions(), fs::perms::owner_read | fs::perms::owner_write) << name;
  }
  EXPECT_EQ(readFile((dir / "foto.jpg").string()), "jpeg");
  fs::remove_all(dir);
}

TEST_F(ScriptedNetworkTest, DownloadWritesTheFileAndAnswersWithItsPath) {
  fs::path dir = fs::temp_directory_path() /
                 ("velmora_net_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::create_directories(dir);
  network.setPathResolver([&](const std::string& f, engine::BaseDir) { return (dir / f).string(); });
  std::vector<engine::NetworkEvent> events;
  network.download(
      "http://h/Fotos/1.jpg", [&](const engine::NetworkEvent& ev) { events.push_back(ev); }, "foto.jpg");
  network.download(
      "http://h/Fotos/2.jpg", [&](const engine::NetworkEvent& ev) { events.push_back(ev); }, "dos.jpg");
  network.download(
      "http://h/Fotos/3.jpg", [&](const engine::NetworkEvent& ev) { events.push_back(ev); }, "tres.jpg");
  ASSERT_EQ(scripted.requests()[0].method, "GET");
  // The full path is in the request before any answer, which shows that the resolver runs when the
  // download starts.
  EXPECT_EQ(scripted.requests()[0].downloadPath, (dir / "foto.jpg").string());
  // The length of 7 keeps the zero byte and what follows it; without it the string would end after
  // two bytes.
  scripted.respond("1.jpg", std::string("\xFF\xD8\x00jpeg", 7));
  scripted.fail("2.jpg");
  scripted.respond("3.jpg", "Not Found", 404);
  loop();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_FALSE(events[0].isError);
  EXPECT_EQ(events[0].response, (dir / "foto.jpg").string());
  EXPECT_EQ(readFile(events[0].response), std::string("\xFF\xD8\x00jpeg", 7));
  EXPECT_TRUE(events[1].isError);
  // A failed transfer must not leave even an empty file under the target name.
  EXPECT_FALSE(fs::exists(dir / "dos.jpg"));
  // An error page is no download: no file, a failure that still tells the status.
  EXPECT_TRUE(events[2].isError);
  EXPECT_EQ(events[2].status, 404);
  EXPECT_EQ(events[2].response, "");
  EXPECT_FALSE(fs::exists(dir / "tres.jpg"));
  fs::remove_all(dir);
}

// A picture download is told to the transport's hook once its file is whole, and only then; while
// the hold says its file is still being prepared, its completion waits, and so does every one that
// arrived after it, so that the order stays the order of the replies. The rest is not held.
TEST_F(ScriptedNetworkTest, APictureDownloadWaitsWhileItsFileIsPrepared) {
  fs::path dir = fs::temp_directory_path() /
                 ("velmora_hold_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::create_directories(dir);
  network.setPathResolver([&](const std::string& f, engine::BaseDir) { return (dir / f).string(); });
  std::vector<std::string> written;
  scripted.onFileWritten([&](const std::string& path) { written.push_back(path); });
  // Captured by reference, so flipping it later changes what the hold answers without setting a
  // new one.
  bool preparing = true;
  // Called with the resolved path, so the comparison uses the full path and not the bare file
  // name.
  network.setDownloadHold(
      [&](const std::string& path) { return preparing && path == (dir / "ad.png").string(); });
  engine::RequestParams picture;
  picture.picture = true;
  network.download("http://h/Publicidad/a.png", record("ad"), "ad.png", engine::BaseDir::Documents, picture);
  // Not marked as a picture, so the hook is not told about it; its completion waits only because
  // it arrived behind the held one.
  network.download("http://h/Fotos/1.jpg", record("photo"), "photo.jpg");
  network.request("http://h/consulta.php", "POST", record("reply"));
  scripted.respond("Publicidad/", "png bytes");
  scripted.respond("Fotos/", "jpeg bytes");
  scripted.respond("consulta.php", "ok");
  // Checked before the first loop(): the hook runs when the reply is given and the file written,
  // not when the listener is called. That gives the preparation a chance to begin while the
  // completion is still waiting.
  EXPECT_EQ(written, (std::vector<std::string>{(dir / "ad.png").string()}));

  loop();
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(network.inFlight(), 3u) << "answers not handed over are still in flight";
  // Nothing wakes the queue when preparation ends; the next pass asks the hold again, and all
  // three completions go out in that one pass, in order.
  preparing = false;
  loop();
  EXPECT_EQ(seen, (std::vector<std::string>{"ad:" + (dir / "ad.png").string(),
                                            "photo:" + (dir / "photo.jpg").string(), "reply:ok"}));
  EXPECT_EQ(network.inFlight(), 0u);

  // A failed picture download is not held: there is no file to wait for.
  preparing = true;
  // Aimed at the same ad.png with the hold active again, so a hold that looked at the path alone
  // would keep this one back. Only the failure lets it through.
  network.download("http://h/Publicidad/b.png", record("gone"), "ad.png", engine::BaseDir::Documents,
                   picture);
  scripted.fail("Publicidad/");
  loop();
  EXPECT_EQ(seen.back(), "gone:error");
  // Still the one entry from the first download: the hook is not called for a failed one.
  EXPECT_EQ(written.size(), 1u);
  fs::remove_all(dir);
}

TEST_F(ScriptedNetworkTest, UploadSendsTheResolvedFileWithHeaders) {
  network.setPathResolver([](const std::string& f, engine::BaseDir d) {
    // The two folders give different prefixes, so the expected path also shows which one was asked
    // for. The test sets no uploadDir, so /docs/ proves that Documents is the default for uploads.
    return (d == engine::BaseDir::Documents ? "/docs/" : "/tmp/") + f;
  });
  engine::RequestParams p;
  p.headers = {{"filename", "77.jpg"}};
  p.timeout = 60000;
  p.uploadFile = "foto.jpg";
  network.upload("http://h/guardarFotos.php", record("up"), p);
  const auto& r = scripted.requests().at(0);
  EXPECT_EQ(r.method, "PUT");
  EXPECT_EQ(r.uploadPath, "/docs/foto.jpg");
  EXPECT_EQ(r.headers, p.headers);
  // Headers and timeout must reach the transport unchanged; nothing is answered here, as only the
  // outgoing request is of interest.
  EXPECT_EQ(r.timeout, 60000);
}

}  // namespace
