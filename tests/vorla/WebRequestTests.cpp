#include "vorla/core/WebRequest.h"

#include <gtest/gtest.h>

using vorla::WebRequest;

TEST(WebRequest, RedirectsStayOnHttpAndNeverLeaveHttps)
{
    const std::tuple<const char*, const char*, const char*> rows[] = {
        // from, Location, where it leads ("" = refused)
        {"https://a.example/dir/list.xml", "https://b.example/x.bin", "https://b.example/x.bin"},
        {"https://a.example/dir/list.xml", "HTTPS://b.example/x.bin", "HTTPS://b.example/x.bin"},
        {"https://a.example/dir/list.xml", "http://a.example/x.bin", ""},
        {"https://a.example/dir/list.xml", "HTTP://a.example/x.bin", ""},
        {"https://a.example/dir/list.xml", "//b.example/x.bin", "https://b.example/x.bin"},
        {"https://a.example/dir/list.xml", "/x.bin", "https://a.example/x.bin"},
        {"https://a.example/dir/list.xml?v=1/2", "x.bin", "https://a.example/dir/x.bin"},
        {"https://a.example/dir/list.xml", " /x.bin ", "https://a.example/x.bin"},
        {"https://a.example:8443/dir/list.xml", "/x.bin", "https://a.example:8443/x.bin"},
        {"https://a.example/dir/list.xml", "ftp://a.example/x.bin", ""},
        {"https://a.example/dir/list.xml", "file:///etc/passwd", ""},
        {"https://a.example/dir/list.xml", "data:text/plain,x", ""},
        {"http://127.0.0.1:8000/list.xml", "/x.bin", "http://127.0.0.1:8000/x.bin"},
        {"http://127.0.0.1:8000/list.xml", "https://b.example/x.bin", "https://b.example/x.bin"},
        {"http://127.0.0.1:8000/list.xml", "file:///etc/passwd", ""},
        {"http://127.0.0.1:8000", "x.bin", "http://127.0.0.1:8000/x.bin"},
    };
    for (const auto& [from, location, expected] : rows)
        EXPECT_EQ(WebRequest::redirectTarget(juce::URL::createWithoutParsing(from), location).toString(false),
                  juce::String(expected))
            << from << " -> " << location;
}

TEST(WebRequest, OpensOnlyHttpAndHttpsAddresses)
{
    const auto file = juce::File::createTempFile("webrequest");
    file.replaceWithText("local");
    WebRequest request(juce::URL(file), 1000);
    EXPECT_FALSE(request.open());
    file.deleteFile();
}
