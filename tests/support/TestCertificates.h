#pragma once
// Certificates for TLS tests, made with the openssl command line into the
// build folder once (shared by the test programs, guarded by a file lock).

#include <string>

#include "support/ServerStream.h"

namespace okey::test {

struct TestCertificates {
    std::string dir;
    std::string caFile;            // the test authority, to trust
    TlsServerConfig good;          // localhost and 127.0.0.1, signed by the authority
    TlsServerConfig wrongName;     // only "other.invalid", signed by the authority
    TlsServerConfig expired;       // localhost, signed by the authority, long expired
    TlsServerConfig untrusted;     // localhost, signed by an authority nobody trusts

    // Makes them on first use; throws std::runtime_error when openssl fails.
    static const TestCertificates& get();
};

}  // namespace okey::test
