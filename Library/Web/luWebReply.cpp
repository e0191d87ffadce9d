/*
 * Builds the library's responses, queues them, and opens the files they send. A response is
 * created, given its headers, queued and then released, so that the library alone keeps it until
 * it has gone out. Page and File both end in WithType and differ in what the response owns: a
 * string on the heap or an open descriptor. OpenBelowRoot supplies the descriptor and size that
 * File takes over.
 */
#include "Library/Web/luWebReply.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
const char kNotFoundBody[] =
    "<html><head><title>Not Found</title></head><body>file not found</body></html>\r\n";
const char kUnavailableBody[] =
    "<html><head><title>Service Unavailable</title></head><body>busy, try again</body></html>\r\n";
} // namespace

const char* luWebReply::ContentType(const std::string& path, bool& noCache)
{
    noCache = false;
    const size_t slash = path.rfind('/');
    // Only the last segment is searched, so a dot in a folder name does not count: "/v1.2/readme"
    // is "text/plain".
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return "text/plain";
    std::string ext = name.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c)
                   { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    if (ext == "htm" || ext == "html")
        return "text/html";
    if (ext == "css")
        return "text/css";
    if (ext == "js")
        return "text/javascript";
    if (ext == "xml")
    {
        noCache = true;
        return "text/xml";
    }
    if (ext == "gif")
        return "image/gif";
    if (ext == "jpg")
        return "image/jpeg";
    if (ext == "png")
        return "image/png";
    if (ext == "ico")
        return "image/ico";
    return "text/plain";
}

MHD_Result luWebReply::Static(MHD_Connection* connection, unsigned status, const char* body,
                              const char* contentType)
{
    // The persistent mode neither copies nor frees the body, so it must stay valid until the
    // answer has been sent: a literal or a static array.
    MHD_Response* response =
        MHD_create_response_from_buffer(std::strlen(body), const_cast<char*>(body), MHD_RESPMEM_PERSISTENT);
    if (!response)
        return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, contentType);
    if (status == MHD_HTTP_METHOD_NOT_ALLOWED)
        MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, "GET, HEAD");
    const MHD_Result result = MHD_queue_response(connection, status, response);
    // Queueing takes a reference of its own. This gives up ours, whether or not queueing worked;
    // without it each answer would leak.
    MHD_destroy_response(response);
    return result;
}

MHD_Result luWebReply::NotFound(MHD_Connection* connection)
{
    return Static(connection, MHD_HTTP_NOT_FOUND, kNotFoundBody, "text/html");
}

MHD_Result luWebReply::Unavailable(MHD_Connection* connection)
{
    return Static(connection, MHD_HTTP_SERVICE_UNAVAILABLE, kUnavailableBody, "text/html");
}

MHD_Result luWebReply::WithType(MHD_Connection* connection, MHD_Response* response, const std::string& path)
{
    if (!response)
        return MHD_NO;
    bool noCache = false;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, ContentType(path, noCache));
    if (noCache)
        MHD_add_response_header(response, MHD_HTTP_HEADER_PRAGMA, "no-cache");
    const MHD_Result result = MHD_queue_response(connection, MHD_HTTP_OK, response);
    MHD_destroy_response(response);
    return result;
}

MHD_Result luWebReply::Page(MHD_Connection* connection, std::string&& body, const std::string& name)
{
    // A large page costs one buffer of its size here.
    auto* owned = new std::string(std::move(body));
    // The library reads the bytes after this method has returned, so the string lives on the heap
    // and is deleted by the callback when the response is destroyed.
    MHD_Response* response = MHD_create_response_from_buffer_with_free_callback_cls(
        owned->size(), owned->data(), [](void* page) { delete static_cast<std::string*>(page); }, owned);
    // Without a response the callback never runs. WithType then turns the null into MHD_NO.
    if (!response)
        delete owned;
    return WithType(connection, response, name);
}

MHD_Result luWebReply::File(MHD_Connection* connection, int fd, off_t size, const std::string& path)
{
    MHD_Response* response = MHD_create_response_from_fd(static_cast<size_t>(size), fd);
    // The descriptor belongs to the response only once that exists; until then it is ours to
    // close.
    if (!response)
    {
        close(fd);
        return MHD_NO;
    }
    return WithType(connection, response, path);
}

int luWebReply::OpenBelowRoot(const std::string& rootReal, const std::string& path, off_t& size)
{
    const std::string full = rootReal + path;
    char* resolved = realpath(full.c_str(), nullptr);
    if (!resolved)
        return -1;
    const std::string real = resolved;
    std::free(resolved);
    // The "/" after the root is part of the comparison: with the root "/srv/www", "/srv/www2/a"
    // differs at the ninth character. A root of "/" is passed as an empty string, so that the
    // prefix is just "/".
    if (real.compare(0, rootReal.size() + 1, rootReal + "/") != 0)
        return -1;
    // Not blocking: a FIFO placed in the folder must not hold the thread.
    const int fd = open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        return -1;
    struct stat info;
    // Asked of the open descriptor, not of the name, so type and size belong to the very file that
    // is sent. A folder can be opened for reading too and is turned away here.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        close(fd);
        return -1;
    }
    size = info.st_size;
    return fd;
}
