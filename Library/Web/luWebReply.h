#pragma once

#include <microhttpd.h>

#include <sys/types.h>

#include <string>

// The answers the web server queues on a connection of the library: a
// fixed status page, the not-found page, a generated page handed over
// whole, a file below the root folder, each with the content type its
// name gives. Called on the library's thread.
class luWebReply
{
public:
    // The content type of a file name, by its extension compared without
    // case. An "xml" answer also says "Pragma: no-cache".
    static const char* ContentType(const std::string& path, bool& noCache);

    // A fixed body with that status ("405" also says "Allow: GET, HEAD").
    static MHD_Result Static(MHD_Connection* connection, unsigned status, const char* body,
                             const char* contentType);
    static MHD_Result NotFound(MHD_Connection* connection);
    // 503 with its page: a generated page the GUI thread did not begin in
    // time, or the server stopping.
    static MHD_Result Unavailable(MHD_Connection* connection);
    // A generated page; its bytes are handed over to the library, not
    // copied again. The name chooses the content type.
    static MHD_Result Page(MHD_Connection* connection, std::string&& body, const std::string& name);
    // The open file of that size (the library closes it); the path
    // chooses the content type.
    static MHD_Result File(MHD_Connection* connection, int fd, off_t size, const std::string& path);

    // Opens the regular file of a normalised path below the root folder
    // (links resolved, both: nothing that resolves outside it); -1 for
    // none.
    static int OpenBelowRoot(const std::string& rootReal, const std::string& path, off_t& size);

private:
    // Queues the response with the content type of the name, 200.
    static MHD_Result WithType(MHD_Connection* connection, MHD_Response* response, const std::string& path);
};
