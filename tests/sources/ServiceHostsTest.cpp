#include <gtest/gtest.h>

#include "PageServer.h"
#include "TestSupport.h"
#include "sources/ServiceHosts.h"
#include "sources/ServiceProxy.h"
#include "sources/YahooStock.h"

namespace quillory {
namespace {

using test::ScopedEnv;

TEST(ServiceHostsTest, EveryServiceHasItsOwnRealHostByDefault) {
    ScopedEnv hosts("QUILLORY_HOSTS", std::nullopt);
    const std::vector<std::string> names = ServiceHosts::Names();
    ASSERT_EQ(names.size(), 15u);
    for (const std::string& name : names) {
        std::string host = ServiceHosts::Host(name);
        EXPECT_NE(host.find('.'), std::string::npos) << name << " -> " << host;
        EXPECT_EQ(host.find(':'), std::string::npos) << name;
    }
    EXPECT_EQ(ServiceHosts::BaseUrl("Yahoo Finance"), "http://finance.yahoo.com");
    EXPECT_EQ(ServiceHosts::Host("Yahoo Currency"), ServiceHosts::Host("Yahoo Finance"));
    EXPECT_EQ(ServiceHosts::Host("yahoo finance"), "");
    // Today's services are asked over https, the chart also at its second host.
    EXPECT_EQ(ServiceHosts::BaseUrl("Yahoo Finance Chart"), "https://query1.finance.yahoo.com");
    EXPECT_EQ(ServiceHosts::AlternateBaseUrl("Yahoo Finance Chart"), "https://query2.finance.yahoo.com");
    EXPECT_EQ(ServiceHosts::BaseUrl("Moscow Exchange"), "https://iss.moex.com");
    EXPECT_EQ(ServiceHosts::BaseUrl("AMFI India NAV"), "https://portal.amfiindia.com");
    EXPECT_EQ(ServiceHosts::BaseUrl("ECB Reference Rates"), "https://www.ecb.europa.eu");
    EXPECT_EQ(ServiceHosts::AlternateBaseUrl("Bloomberg"), "http://www.bloomberg.com");
}

TEST(ServiceHostsTest, AnOverrideMayChooseTheScheme) {
    ScopedEnv hosts("QUILLORY_HOSTS", "Yahoo Finance Chart=http://127.0.0.1:8001;Moscow Exchange=127.0.0.1:8002;"
                                      "Bloomberg=HTTPS://quotes.local/;ECB Reference Rates=https://127.0.0.1:8003");
    EXPECT_EQ(ServiceHosts::BaseUrl("Yahoo Finance Chart"), "http://127.0.0.1:8001");
    EXPECT_EQ(ServiceHosts::AlternateBaseUrl("Yahoo Finance Chart"), "http://127.0.0.1:8001")
        << "the override covers the second host too";
    EXPECT_EQ(ServiceHosts::Host("Yahoo Finance Chart"), "127.0.0.1:8001");
    EXPECT_EQ(ServiceHosts::BaseUrl("Moscow Exchange"), "https://127.0.0.1:8002") << "the service's own scheme";
    EXPECT_EQ(ServiceHosts::BaseUrl("Bloomberg"), "https://quotes.local");
    EXPECT_EQ(ServiceHosts::BaseUrl("ECB Reference Rates"), "https://127.0.0.1:8003");
}

TEST(ServiceHostsTest, OverridesByDisplayNameWithPort) {
    ScopedEnv hosts("QUILLORY_HOSTS", "Yahoo Finance=127.0.0.1:8001; Bloomberg = quotes.local ;;");
    EXPECT_EQ(ServiceHosts::BaseUrl("Yahoo Finance"), "http://127.0.0.1:8001");
    EXPECT_EQ(ServiceHosts::Host("Yahoo Currency"), "127.0.0.1:8001");
    EXPECT_EQ(ServiceHosts::Host("Bloomberg"), "quotes.local");
    EXPECT_EQ(ServiceHosts::Host("Yahoo Finance UK"), "uk.finance.yahoo.com");
}

TEST(ServiceHostsTest, UnknownOrMalformedEntriesAreReportedOnceAndIgnored) {
    ScopedEnv hosts("QUILLORY_HOSTS", "Yahoo Finanse=127.0.0.1:1;Bloomberg;Finam=127.0.0.1:9");
    testing::internal::CaptureStderr();
    EXPECT_EQ(ServiceHosts::Host("Finam"), "127.0.0.1:9");
    EXPECT_EQ(ServiceHosts::Host("Bloomberg"), "www.bloomberg.com");
    EXPECT_EQ(ServiceHosts::Host("Yahoo Finance"), "finance.yahoo.com");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("QUILLORY_HOSTS: ignoring unknown quote service [Yahoo Finanse]\n"), std::string::npos) << err;
    EXPECT_NE(err.find("[Bloomberg]"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << "each complaint once, not per lookup: " << err;
}

TEST(ServiceProxyTest, NoProxyMatchesHostsAndDomainSuffixes) {
    struct Case {
        const char* noProxy;
        const char* host;
        bool bypass;
    } cases[] = {
        {"finance.yahoo.com", "finance.yahoo.com", true},
        {"yahoo.com", "finance.yahoo.com", true},
        {".yahoo.com", "finance.yahoo.com", true},
        {"localhost, YAHOO.COM", "finance.yahoo.com", true},
        {"*", "www.rts.ru", true},
        {"hoo.com", "finance.yahoo.com", false}, // a suffix must start at a label
        {"finance.yahoo.com.au", "finance.yahoo.com", false},
        {"127.0.0.1", "127.0.0.1:8001", true},
        {"127.0.0.1:8001", "127.0.0.1:8001", true},
        {"127.0.0.1:8002", "127.0.0.1:8001", false},
        {"", "finance.yahoo.com", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ServiceProxy::Bypasses(c.noProxy, c.host), c.bypass) << c.noProxy << " / " << c.host;
}

TEST(ServiceProxyTest, ProxyComesFromTheEnvironment) {
    ScopedEnv hosts("QUILLORY_HOSTS", std::nullopt);
    ScopedEnv noProxy("no_proxy", "bloomberg.com");
    ScopedEnv noProxyUpper("NO_PROXY", std::nullopt);
    ScopedEnv upper("HTTP_PROXY", "upper.local:8080");
    std::string host;
    uint16_t port = 0;
    {
        ScopedEnv lower("http_proxy", "http://user:secret@proxy.local:3128/");
        ASSERT_TRUE(ServiceProxy::ForService("Yahoo Finance", host, port));
        EXPECT_EQ(host, "proxy.local");
        EXPECT_EQ(port, 3128);
        EXPECT_FALSE(ServiceProxy::ForService("Bloomberg", host, port)) << "no_proxy holds its domain";
        EXPECT_FALSE(ServiceProxy::ForService("No Such Service", host, port));
    }
    {
        ScopedEnv lower("http_proxy", std::nullopt);
        ASSERT_TRUE(ServiceProxy::ForService("Finam", host, port));
        EXPECT_EQ(host, "upper.local");
        EXPECT_EQ(port, 8080);
    }
    {
        ScopedEnv lower("http_proxy", "proxy.local");
        ASSERT_TRUE(ServiceProxy::ForService("Finam", host, port));
        EXPECT_EQ(port, 80);
    }
    for (const char* unusable : {"https://proxy.local:3128", "proxy.local:99999", "proxy.local:abc"}) {
        ScopedEnv lower("http_proxy", unusable);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ServiceProxy::ForService("Finam", host, port)) << unusable;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("http_proxy: "), std::string::npos) << unusable;
    }
}

TEST(ServiceProxyTest, SourceFetchesThroughTheProxyHandedToIt) {
    test::PageServer server;
    ScopedEnv hosts("QUILLORY_HOSTS", std::nullopt); // the real host, reached only through the proxy
    ScopedEnv proxy("http_proxy", "127.0.0.1:" + std::to_string(server.Port("Yahoo Finance")));
    ScopedEnv noProxy("no_proxy", std::nullopt);
    ScopedEnv noProxyUpper("NO_PROXY", std::nullopt);
    test::LogCapture log;
    YahooStock source;
    ServiceProxy::Apply(source, "Yahoo Finance");
    EXPECT_EQ(source.GetProxyHost(), "127.0.0.1");
    source.SetSymbol("IBM");
    ASSERT_TRUE(source.Run());
    EXPECT_EQ(source.GetLastTrade(), 121.5);
    EXPECT_EQ(server.Requests("Yahoo Finance"), std::vector<std::string>{"http://finance.yahoo.com/q?s=IBM"});
}

} // namespace
} // namespace quillory
