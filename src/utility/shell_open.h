#pragma once
// Opening a file with the program the desktop associates with its type.

#include <QString>
#include <stdexcept>

// A broken precondition of a routine: the text names the source file and line.
class EAssertionFailed : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// An operating-system call failed; the text carries the error code and the system's text for it.
class EOSError : public std::runtime_error {
 public:
  EOSError(int code, const QString& systemText);
  int Code() const { return code_; }

 private:
  int code_;
};

// The desktop refused the file: no program opened it. Code 0, with the system's text for a
// failed call without a code.
class ENoProgramOpened : public EOSError {
 public:
  ENoProgramOpened();
};

// Hands the file to the desktop, which opens it with the associated program, and returns when
// the desktop has accepted the request. A relative name is taken from `directory` (the current
// folder when empty). An empty name raises EAssertionFailed; a missing file or a non-empty
// `parameters` text (the desktop passes none) raise EOSError, a desktop that refuses
// ENoProgramOpened.
void ShellExecuteFile(const QString& fileName, const QString& parameters, const QString& directory);
// ShellExecuteFile with the arguments in this order: the working folder, then the parameters.
void ExecuteFile(const QString& fileName, const QString& directory, const QString& parameters);
