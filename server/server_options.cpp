/*
 * Turns the command line into ServerOptions and writes the usage text. Options are read left to
 * right, each as "--name value" or "--name=value", and a later one overrides an earlier one. After
 * the loop, defaults that depend on other options are derived and the rules between options are
 * checked. Each failure is thrown as std::invalid_argument with a message meant for the user.
 */
#include "server_options.h"

#include <algorithm>
#include <stdexcept>

#include "platform/rest/protocol/whole_number.h"

namespace {

// An empty result from WholeNumber, or a value outside low to high inclusive, is refused: --port
// accepts 0 and 65535 but not 65536.
int ParseNumber(const std::string& option, const std::string& text, int low, int high) {
  const auto value = WholeNumber<int>(text);
  if (!value || *value < low || *value > high) {
    throw std::invalid_argument(option + " needs a number from " + std::to_string(low) + " to " +
                                std::to_string(high) + ", not \"" + text + "\"");
  }
  return *value;
}

}  // namespace

ServerOptions ParseServerOptions(const std::vector<std::string>& arguments,
                                 const std::optional<std::string>& environmentPassword) {
  ServerOptions options;
  bool perAddressGiven = false;
  bool accountWorkersGiven = false;
  // Set before the loop so that --admin-password replaces it.
  if (environmentPassword) options.AdminPassword = *environmentPassword;
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string option = arguments[i];
    std::optional<std::string> inlineValue;
    // Only options starting with "--" split, and at the first "=": "--bind=a=b" has the value
    // "a=b", while "-h=x" stays one unknown word.
    if (const size_t equals = option.find('='); option.starts_with("--") && equals != std::string::npos) {
      inlineValue = option.substr(equals + 1);
      option.resize(equals);
    }
    // Takes the inline value, or else consumes the next argument by advancing i, so that argument
    // is never read as an option. "--db --port" takes "--port" as the file name.
    auto value = [&]() -> std::string {
      if (inlineValue) return *inlineValue;
      if (i + 1 >= arguments.size()) throw std::invalid_argument(option + " needs a value");
      return arguments[++i];
    };
    // Flags refuse an inline value, so "--seed-demo=1" is an error rather than true.
    auto noValue = [&] {
      if (inlineValue) throw std::invalid_argument(option + " takes no value");
    };
    if (option == "--bind") {
      options.BindAddress = value();
      // "--bind=" reaches this check with an empty value too.
      if (options.BindAddress.empty()) throw std::invalid_argument("--bind needs an address");
    } else if (option == "--port") {
      options.Port = ParseNumber(option, value(), 0, 65535);
    } else if (option == "--db") {
      options.DatabasePath = value();
      if (options.DatabasePath.empty()) throw std::invalid_argument("--db needs a file name");
    } else if (option == "--admin-password") {
      // An empty value is accepted here and refused after the loop.
      options.AdminPassword = value();
    } else if (option == "--seed-demo") {
      noValue();
      options.SeedDemo = true;
    } else if (option == "--compact") {
      noValue();
      options.ListLayout = ResultLayout::Compact;
    } else if (option == "--workers") {
      options.Workers = ParseNumber(option, value(), 1, 256);
    } else if (option == "--request-timeout") {
      options.RequestTimeoutSeconds = ParseNumber(option, value(), 1, 3600);
    } else if (option == "--idle-timeout") {
      options.IdleTimeoutSeconds = ParseNumber(option, value(), 1, 3600);
    } else if (option == "--max-connections") {
      // At least 2, so the per-address limit, which must stay below it, can still be 1.
      options.MaxConnections = ParseNumber(option, value(), 2, 100000);
    } else if (option == "--max-connections-per-address") {
      options.MaxConnectionsPerAddress = ParseNumber(option, value(), 1, 100000);
      perAddressGiven = true;
    } else if (option == "--login-delay") {
      options.LoginDelayMs = ParseNumber(option, value(), 1, 3600000);
    } else if (option == "--login-delay-max") {
      options.LoginDelayMaxMs = ParseNumber(option, value(), 1, 3600000);
    } else if (option == "--sql-time-limit") {
      options.SqlTimeLimitSeconds = ParseNumber(option, value(), 1, 3600);
    } else if (option == "--max-answer-size") {
      options.MaxAnswerMegabytes = ParseNumber(option, value(), 1, 4096);
    } else if (option == "--answer-budget") {
      options.AnswerBudgetMegabytes = ParseNumber(option, value(), 1, 65536);
    } else if (option == "--body-budget") {
      options.BodyBudgetMegabytes = ParseNumber(option, value(), 1, 65536);
    } else if (option == "--sql-memory") {
      options.SqlMemoryMegabytes = ParseNumber(option, value(), 16, 65536);
    } else if (option == "--sessions-per-account") {
      options.SessionsPerAccount = ParseNumber(option, value(), 1, 100000);
    } else if (option == "--json-memory") {
      options.JsonMemoryMegabytes = ParseNumber(option, value(), 1, 65536);
    } else if (option == "--account-workers") {
      options.AccountWorkers = ParseNumber(option, value(), 1, 256);
      accountWorkersGiven = true;
    } else if (option == "--help" || option == "-h") {
      noValue();
      options.ShowHelp = true;
    } else {
      // Quotes the argument as given, including any "=value".
      throw std::invalid_argument("unknown option \"" + arguments[i] + "\"");
    }
  }
  // Checked once both sources are applied: an empty environment variable without --admin-password
  // is refused.
  if (options.AdminPassword.empty()) throw std::invalid_argument("the administrator password is empty");
  // Eight connections per address are allowed only for every 64 overall: 100 gives 12, and
  // anything under 16 gives 1. Because MaxConnections is at least 2, a derived value always passes
  // the check below.
  if (!perAddressGiven) options.MaxConnectionsPerAddress = std::max(1, options.MaxConnections / 8);
  // Half the workers, rounded down and at least one: 5 give 2, 1 gives 1, so only a given
  // --account-workers can exceed --workers.
  if (!accountWorkersGiven) options.AccountWorkers = std::max(1, options.Workers / 2);
  if (options.AccountWorkers > options.Workers) {
    throw std::invalid_argument("--account-workers must not be above --workers");
  }
  if (options.MaxConnectionsPerAddress >= options.MaxConnections) {
    throw std::invalid_argument("--max-connections-per-address must be below --max-connections");
  }
  // Equal values are allowed, and the wait then stays fixed.
  if (options.LoginDelayMaxMs < options.LoginDelayMs) {
    throw std::invalid_argument("--login-delay-max must not be below --login-delay");
  }
  return options;
}

std::string UsageText() {
  // Default-constructed, so each default shown is the one ParseServerOptions starts from, and the
  // help follows any change to those initial values.
  const ServerOptions defaults;
  auto number = [](int value) { return std::to_string(value); };
  return "Usage: register-server [options]\n"
         "Serves the register over the REST/JSON protocol, stored in one SQLite file.\n"
         "\n"
         "  --bind ADDRESS           address to listen on (default " + defaults.BindAddress + ")\n"
         "  --port N                 TCP port (default " + number(defaults.Port) + "; 0 takes a free port)\n"
         "  --db FILE                database file, created when missing (default " + defaults.DatabasePath + ")\n"
         "  --admin-password TEXT    password of the user Admin (default: the environment\n"
         "                           variable " + kAdminPasswordVariable + ", else the built-in one)\n"
         "  --seed-demo              fill a database without medical organisations with demo data\n"
         "  --compact                answer list queries in the compact layout\n"
         "  --workers N              threads answering requests (default " + number(defaults.Workers) + "), beside one kept\n"
         "                           for the server time and logins\n"
         "  --account-workers N      of those, how many one account's requests take at once\n"
         "                           (default half of them)\n"
         "  --request-timeout S      seconds for a whole request to arrive, from its first byte\n"
         "                           (default " + number(defaults.RequestTimeoutSeconds) + ")\n"
         "  --idle-timeout S         seconds a connection may wait for its next request (default " +
         number(defaults.IdleTimeoutSeconds) + ")\n"
         "  --max-connections N      open connections at most (default " + number(defaults.MaxConnections) + ")\n"
         "  --max-connections-per-address N\n"
         "                           open connections from one client address at most, below\n"
         "                           --max-connections (default an eighth of it)\n"
         "  --login-delay MS         wait before the next login on an account from an address\n"
         "                           after a failed one, doubled after each further (default " +
         number(defaults.LoginDelayMs) + ")\n"
         "  --login-delay-max MS     the longest such wait (default " + number(defaults.LoginDelayMaxMs) + ")\n"
         "  --sql-time-limit SECONDS a session's SQL statement running longer is interrupted\n"
         "                           and answered with an error (default " + number(defaults.SqlTimeLimitSeconds) + ")\n"
         "  --max-answer-size MB     an answer (a list, a record, a BLOB) growing beyond this is\n"
         "                           answered with an error (default " + number(defaults.MaxAnswerMegabytes) + ")\n"
         "  --answer-budget MB       answers held at once, all together; one that would\n"
         "                           pass it is answered 503 (default " + number(defaults.AnswerBudgetMegabytes) + ")\n"
         "  --body-budget MB         bodies of the requests not answered yet, all together; a\n"
         "                           body that would pass it is answered 503 (default " +
         number(defaults.BodyBudgetMegabytes) + ")\n"
         "  --sql-memory MB          SQLite's memory, all statements together; a statement that\n"
         "                           would pass it fails (default " + number(defaults.SqlMemoryMegabytes) + ")\n"
         "  --sessions-per-account N sessions one account holds open at once; its login beyond\n"
         "                           them closes its session closest to expiry (default " +
         number(defaults.SessionsPerAccount) + ")\n"
         "  --json-memory MB         JSON bodies being read and what is read from them, all\n"
         "                           together; a body that would pass it is answered 503, one\n"
         "                           that would pass it alone 413 (default " + number(defaults.JsonMemoryMegabytes) + ")\n"
         "  --help                   show this text\n"
         "\n"
         "Prints \"register-server listening on ADDRESS:PORT\" when ready; SIGTERM or SIGINT stops it.\n";
}
