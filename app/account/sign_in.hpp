#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "core/request_road.hpp"
#include "datos/replies.hpp"
#include "engine/lifetime.hpp"
#include "engine/network.hpp"

namespace velmora {

class App;
class CreditImport;

// The chain of requests behind the log-in screen's send image: the person in the core system, the
// role check, the member's app-user record (registered when missing), the stored form of a fresh
// password, then the member's records in the local store and the password screen, or the first
// log-in. Each reply handler starts the next request.
class SignIn {
 public:
  explicit SignIn(App& app);
  ~SignIn();
  SignIn(const SignIn&) = delete;
  SignIn& operator=(const SignIn&) = delete;

  // The tap on the send image. A tap while a sign-in is under way starts nothing.
  void start();
  bool running() const { return running_; }

  // The fields of the app-user record, in the order of its row.
  static const replies::Fields& userFields();
  // The profile's status code for a person's status letter ("A" 1, "I" 3, empty: empty).
  static std::string statusCode(const std::string& letter);

  // For inspection: the last person record and app-user record read.
  const nlohmann::json& person() const { return person_; }
  const replies::Record& user() const { return user_; }
  bool newUser() const { return newUser_; }
  CreditImport& creditImport() { return *import_; }

 private:
  using Handler = void (SignIn::*)(const engine::NetworkEvent& ev);
  void post(const std::string& url, const std::vector<std::pair<std::string, std::string>>& form,
            Handler handler);

  void checks();
  void onPerson(const engine::NetworkEvent& ev);
  void onRole(const engine::NetworkEvent& ev);
  void askUser();
  void onUser(const engine::NetworkEvent& ev);
  void onStoredForm(const engine::NetworkEvent& ev);
  // The first log-in's fresh password reached the backend, or not: the notice that ends the road.
  void onFirstPassword(bool delivered, const std::string& stored);
  void writeRecords(const std::string& pass);

  // The endings: a dialog over the form (the sequence is over and the form waits for its button).
  void notMember();
  void noConnection();
  void failed();
  void finish();

  std::string person(const char* field) const;

  App& app;
  bool running_ = false;
  // What the member gave at the tap.
  std::string documento_, tipo_;
  nlohmann::json person_;
  replies::Record user_;
  std::string generated_;
  bool newUser_ = false;
  // Of this sign-in: whether the registration went out, and how often the app user was looked up
  // again since.
  bool registered_ = false;
  int lookupsAfterRegistration_ = 0;
  std::string previousDate_;
  std::unique_ptr<CreditImport> import_;
  // Each sign-in has its own turn; replies of an earlier one are dropped. Its requests take a road
  // of that turn: the chain outlives the log-in form's opening (it ends on the password screen).
  engine::Lifetime sequence_;
  RequestRoad road_{app, sequence_};
};

}  // namespace velmora
