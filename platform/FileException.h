#pragma once

// The causes of a file failure, numbered as the editor's messages expect them.
enum FileExceptionCause : int {
  kFileErrorNone = 0,
  kFileErrorGeneric = 1,
  kFileErrorNotFound = 2,
  kFileErrorBadPath = 3,
  kFileErrorTooManyOpenFiles = 4,
  kFileErrorAccessDenied = 5,
  kFileErrorInvalidFile = 6,
  kFileErrorRemoveCurrentDir = 7,
  kFileErrorDirectoryFull = 8,
  kFileErrorBadSeek = 9,
  kFileErrorHardIo = 10,
  kFileErrorSharingViolation = 11,
  kFileErrorLockViolation = 12,
  kFileErrorDiskFull = 13,
  kFileErrorEndOfFile = 14,
};

// The cause of a failed file call from its errno. `creating` tells a file
// being created, whose missing folder is a bad path rather than a missing file.
FileExceptionCause FileExceptionCauseOf(int error, bool creating);
