/*
 * Judges a request head against the limits of luWebServer and converts its bytes to text.
 * TargetRefused needs nothing but the target, so it can run before the headers are there; Refusal
 * looks them up on the connection. Neither sends anything: the caller answers.
 */
#include "Library/Web/luWebRequestHead.h"

#include "Library/Text/luUtf8.h"
#include "Library/Web/luWebServer.h"

#include <algorithm>
#include <cstring>

bool luWebRequestHead::TargetRefused(const std::string& target)
{
    return target.size() > luWebServer::kHeadBytes ||
           CountParameters(target) > luWebServer::kQueryParameterLimit;
}

unsigned luWebRequestHead::Refusal(MHD_Connection* connection, const std::string& method,
                                   const std::string& target, const std::string& version)
{
    // The order decides the status: an overlong POST gets 431, a short one with a body 405.
    if (Size(connection, method, target, version) > luWebServer::kHeadBytes)
        return MHD_HTTP_REQUEST_HEADER_FIELDS_TOO_LARGE;
    if (method != MHD_HTTP_METHOD_GET && method != MHD_HTTP_METHOD_HEAD)
        return MHD_HTTP_METHOD_NOT_ALLOWED;
    const char* length =
        MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
    const char* encoding =
        MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_TRANSFER_ENCODING);
    // A chunked body has no length, so any transfer encoding counts as a body.
    if (encoding || (length && std::strcmp(length, "0") != 0))
        return MHD_HTTP_CONTENT_TOO_LARGE;
    return 0;
}

// One invalid byte switches the whole string to ISO 8859-1, where every byte is a character.
wxString luWebRequestHead::ToText(const std::string& bytes)
{
    // UTF-8 by our own strict rule: the toolkit's reading lets a surrogate
    // half or a character past U+10FFFF through, which no text may hold.
    if (luUtf8::ValidLength(bytes.data(), bytes.size()) != bytes.size())
        return wxString(bytes.data(), wxConvISO8859_1, bytes.size());
    return luUtf8::DecodeValid(bytes.data(), bytes.size());
}

size_t luWebRequestHead::CountParameters(const std::string& target)
{
    const size_t question = target.find('?');
    if (question == std::string::npos)
        return 0;
    // "/a?x=1&&y" has two "&" and counts 3; "/a?" counts 1.
    return 1 + static_cast<size_t>(std::count(target.begin() + question + 1, target.end(), '&'));
}

size_t luWebRequestHead::Size(MHD_Connection* connection, const std::string& method,
                              const std::string& target, const std::string& version)
{
    // "GET /a HTTP/1.1" gives 3+1+2+1+8+2+2 = 19; a "Host: x" line adds 4+2+1+2 = 9.
    size_t size = method.size() + 1 + target.size() + 1 + version.size() + 2 + 2;
    MHD_get_connection_values_n(
        connection, MHD_HEADER_KIND,
        [](void* cls, MHD_ValueKind, const char*, size_t keySize, const char*, size_t valueSize)
        {
            *static_cast<size_t*>(cls) += keySize + 2 + valueSize + 2;
            // Anything but MHD_YES would end the walk early and leave the sum short.
            return MHD_YES;
        },
        &size);
    return size;
}
