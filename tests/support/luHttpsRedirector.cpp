/*
 * Runs a TLS server on a loopback port that answers requests with a 302. The constructor makes the
 * context, gives it a fresh certificate, writes that to a file, opens the listener and starts the
 * thread, in that order; m_Port stays 0 when a step before the thread fails, which is what IsOk
 * tests. Serve accepts one client at a time, and Answer does the handshake, reads the head and
 * sends the redirect.
 */
#include "tests/support/luHttpsRedirector.h"

#include "tests/support/luLoopbackTcp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

namespace
{
constexpr int kPollMilliseconds = 20;


bool AddExtension(X509* certificate, int id, const char* value)
{
    // The certificate stands as both issuer and subject, since it signs itself.
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, id, value);
    if (!extension)
        return false;
    // X509_add_ext adds a copy, so the extension made here is freed whether or not it was added.
    const bool added = X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

// A self-signed certificate for 127.0.0.1 with a fresh key, used by the
// context and written as PEM to the file.
bool MakeCertificate(SSL_CTX* context, const std::string& file)
{
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    bool ok = key && certificate;
    if (ok)
    {
        // The field counts from zero, so 2 means version 3, the version that allows extensions.
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        // Valid from an hour ago until a day from now, so a client clock slightly behind still
        // accepts it.
        X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
        X509_set_pubkey(certificate, key);
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                                   -1, -1, 0);
        X509_set_issuer_name(certificate, name);
        // The signature covers the extensions, so they are added before X509_sign, which returns
        // the signature's size, or 0 on failure. Clients match the address they connect to against
        // the subject alternative name.
        ok = AddExtension(certificate, NID_basic_constraints, "critical,CA:TRUE") &&
             AddExtension(certificate, NID_subject_alt_name, "IP:127.0.0.1") &&
             X509_sign(certificate, key, EVP_sha256()) > 0 && SSL_CTX_use_certificate(context, certificate) == 1 &&
             SSL_CTX_use_PrivateKey(context, key) == 1;
    }
    if (ok)
    {
        FILE* out = fopen(file.c_str(), "w");
        // The file is closed even when the write failed, and a failing close counts too, as
        // buffered data may only then be written.
        ok = out && PEM_write_X509(out, certificate) == 1;
        if (out)
            ok = fclose(out) == 0 && ok;
    }
    // The context holds its own references to both, and both frees accept null.
    X509_free(certificate);
    EVP_PKEY_free(key);
    return ok;
}
} // namespace

luHttpsRedirector::luHttpsRedirector(const std::string& location, const std::string& certificateFile)
    : m_Location(location)
{
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    m_Context = context;
    if (!context || !MakeCertificate(context, certificateFile))
        return;
    m_Listener = luListenOnLoopback(8, &m_Port);
    if (m_Port != 0)
        m_Thread = std::thread(&luHttpsRedirector::Serve, this);
}

luHttpsRedirector::~luHttpsRedirector()
{
    m_Stop = true;
    if (m_Thread.joinable())
        m_Thread.join();
    if (m_Listener >= 0)
        close(m_Listener);
    SSL_CTX_free(static_cast<SSL_CTX*>(m_Context));
}

std::string luHttpsRedirector::Url(const std::string& path) const
{
    return "https://127.0.0.1:" + std::to_string(m_Port) + path;
}

void luHttpsRedirector::Serve()
{
    while (!m_Stop)
    {
        if (!luWaitReadable(m_Listener, kPollMilliseconds))
            continue;
        const int client = accept4(m_Listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        Answer(client);
        close(client);
    }
}

void luHttpsRedirector::Answer(int client)
{
    // Blocking reads with a time-out, so that a client that goes quiet
    // cannot hold the server.
    timeval timeout = {2, 0};
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(m_Context));
    if (!ssl)
        return;
    SSL_set_fd(ssl, client);
    if (SSL_accept(ssl) == 1)
    {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384)
        {
            const int n = SSL_read(ssl, buffer, sizeof(buffer));
            // A failed or timed-out read leaves the head without its blank line, so the client
            // gets no answer.
            if (n <= 0)
                break;
            request.append(buffer, static_cast<size_t>(n));
        }
        if (request.find("\r\n\r\n") != std::string::npos)
        {
            ++m_Requests;
            // "GET <path> HTTP/1.1"
            const size_t start = request.find(' ') + 1;
            const std::string path = request.substr(start, request.find(' ', start) - start);
            const std::string again = "/again/";
            // The cut keeps the slash that ends the prefix: for /again/again/x, substr(6) gives
            // /again/x, whose request then leads to /x, and that one to m_Location.
            const std::string location =
                path.compare(0, again.size(), again) == 0 ? Url(path.substr(again.size() - 1)) : m_Location;
            const std::string answer = "HTTP/1.1 302 Found\r\nConnection: close\r\nLocation: " + location +
                                       "\r\nContent-Length: 0\r\n\r\n";
            SSL_write(ssl, answer.data(), static_cast<int>(answer.size()));
            SSL_shutdown(ssl);
        }
    }
    SSL_free(ssl);
}
