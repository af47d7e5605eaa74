/*
 * Builds a folder of test keys and certificates by running openssl, then hands out their paths.
 * Three leaves are signed by the authority named trusted, whose certificate becomes caFile, and
 * one by rogue. The work happens under a file lock and only when the stamp does not match: the
 * folder is emptied, then the config, the authorities, the leaves and the stamp are made in that
 * order, each step using files from the ones before.
 */
#include "support/TestCertificates.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>

#ifndef OKEY_TEST_CERT_DIR
#define OKEY_TEST_CERT_DIR "test-certs"
#endif

namespace okey::test {

namespace {
namespace fs = std::filesystem;

// Bumped when the set of files changes, so an old folder is remade.
constexpr const char* STAMP = "okey-test-certs v1";

void run(const std::string& cmd) {
    const std::string full = cmd + " >/dev/null 2>&1";
    if (std::system(full.c_str()) != 0) throw std::runtime_error("openssl failed: " + cmd);
}

std::string q(const fs::path& p) { return "'" + p.string() + "'"; }

// One file serves openssl ca twice: -name picks an authority's section and -extensions one of the
// _ext sections. unique_subject = no is needed because trusted signs two leaves with the name
// localhost.
void writeConfig(const fs::path& dir) {
    std::ofstream f(dir / "ca.cnf");
    for (const char* ca : {"trusted", "rogue"}) {
        f << "[ " << ca << " ]\n"
          << "database = " << (dir / (std::string(ca) + "-index.txt")).string() << "\n"
          << "new_certs_dir = " << dir.string() << "/issued\n"
          << "serial = " << (dir / (std::string(ca) + "-serial")).string() << "\n"
          << "default_md = sha256\npolicy = any_name\nunique_subject = no\nemail_in_dn = no\n\n";
    }
    f << "[ any_name ]\ncommonName = supplied\n\n"
      << "[ local_ext ]\nbasicConstraints = critical,CA:FALSE\nkeyUsage = critical,digitalSignature,keyEncipherment\n"
      << "extendedKeyUsage = serverAuth\nsubjectAltName = DNS:localhost,IP:127.0.0.1\n\n"
      << "[ other_ext ]\nbasicConstraints = critical,CA:FALSE\nkeyUsage = critical,digitalSignature,keyEncipherment\n"
      << "extendedKeyUsage = serverAuth\nsubjectAltName = DNS:other.invalid\n";
}

// -nodes leaves the keys unencrypted, so neither openssl nor a test server needs a passphrase.
const std::string EC = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";

void makeAuthority(const fs::path& dir, const std::string& name) {
    run("openssl req -x509 " + EC + " -keyout " + q(dir / (name + "-ca.key")) + " -out " +
        q(dir / (name + "-ca.pem")) + " -days 3650 -subj '/CN=Okey " + name + " test authority'" +
        " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign");
    // openssl ca wants its database file to exist, even if empty.
    std::ofstream(dir / (name + "-index.txt")).flush();
    // Both authorities store copies in the same issued folder, named by serial, so their numbers
    // are kept apart: trusted writes 1000.pem to 1002.pem, rogue 2000.pem.
    std::ofstream(dir / (name + "-serial")) << (name == "trusted" ? "1000\n" : "2000\n");
}

// Makes a key and a signing request, then has the authority sign it. openssl ca accepts explicit
// start and end dates, which the expired leaf needs.
void makeLeaf(const fs::path& dir, const std::string& ca, const std::string& leaf, const std::string& cn,
              const std::string& ext, const std::string& validity) {
    run("openssl req -new " + EC + " -keyout " + q(dir / (leaf + ".key")) + " -out " + q(dir / (leaf + ".csr")) +
        " -subj '/CN=" + cn + "'");
    run("openssl ca -batch -notext -config " + q(dir / "ca.cnf") + " -name " + ca + " -cert " +
        q(dir / (ca + "-ca.pem")) + " -keyfile " + q(dir / (ca + "-ca.key")) + " -in " + q(dir / (leaf + ".csr")) +
        " -out " + q(dir / (leaf + ".pem")) + " -extfile " + q(dir / "ca.cnf") + " -extensions " + ext + " " +
        validity);
}

void makeAll(const fs::path& dir) {
    fs::create_directories(dir / "issued");
    writeConfig(dir);
    makeAuthority(dir, "trusted");
    makeAuthority(dir, "rogue");
    makeLeaf(dir, "trusted", "good", "localhost", "local_ext", "-days 3650");
    makeLeaf(dir, "trusted", "wrongname", "other.invalid", "other_ext", "-days 3650");
    makeLeaf(dir, "trusted", "expired", "localhost", "local_ext",
             "-startdate 20200101000000Z -enddate 20200201000000Z");
    makeLeaf(dir, "rogue", "untrusted", "localhost", "local_ext", "-days 3650");
    // Written last, so a run that failed part way leaves no stamp and the next one starts afresh.
    std::ofstream(dir / "stamp") << STAMP;
}

// A missing stamp reads as an empty string and so does not match.
bool complete(const fs::path& dir) {
    std::ifstream f(dir / "stamp");
    std::string s;
    std::getline(f, s);
    return s == STAMP;
}
}  // namespace

const TestCertificates& TestCertificates::get() {
    static TestCertificates certs;
    static std::once_flag once;
    std::call_once(once, [] {
        const fs::path dir = OKEY_TEST_CERT_DIR;
        fs::create_directories(dir);
        // Test programs may run at the same time: one makes, the others wait.
        const int lock = ::open((dir / ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
        if (lock < 0) throw std::runtime_error("cannot lock " + dir.string());
        ::flock(lock, LOCK_EX);
        try {
            // Checked under the lock, so a program that waited finds the finished set and skips
            // the work.
            if (!complete(dir)) {
                // The lock file must stay: if it were removed, a program arriving later would
                // create and lock a new one and work in the folder at the same time.
                for (auto& e : fs::directory_iterator(dir))
                    if (e.path().filename() != ".lock") fs::remove_all(e.path());
                makeAll(dir);
            }
        } catch (...) {
            ::flock(lock, LOCK_UN);
            ::close(lock);
            // Leaving by exception keeps the once flag unset, so the next get tries again.
            throw;
        }
        ::flock(lock, LOCK_UN);
        ::close(lock);
        auto pair = [&](const std::string& leaf) {
            TlsServerConfig c;
            c.certChainFile = (dir / (leaf + ".pem")).string();
            c.keyFile = (dir / (leaf + ".key")).string();
            return c;
        };
        certs.dir = dir.string();
        certs.caFile = (dir / "trusted-ca.pem").string();
        certs.good = pair("good");
        certs.wrongName = pair("wrongname");
        certs.expired = pair("expired");
        certs.untrusted = pair("untrusted");
    });
    return certs;
}

}  // namespace okey::test
