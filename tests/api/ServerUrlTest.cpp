// The backend's base URL: its production value, how a host may change it, and that the first
// request fixes it. Runs in its own process so that no request has been made before.
#include "ApiTestSupport.h"

#include "api/Constants.h"

#include <gtest/gtest.h>

using namespace kovena;
using namespace kovena::test;

namespace {

void expectServerUrl(const QString &base)
{
    EXPECT_EQ(Constants::ApiUrls::SERVER_URL(), base);
    EXPECT_EQ(Constants::ApiUrls::PAY_FOR_SERVICE_URL(), base + "v1/sdk/payForService");
    EXPECT_EQ(Constants::ApiUrls::GET_NB_BANK_LIST_URL(), base + "v1/netbanking/listofbanks");
    EXPECT_EQ(Constants::ApiUrls::URL_GET_TRANSACTION_STATUS(), base + "v1/sdk/txn");
    EXPECT_EQ(Constants::ApiUrls::URL_COLLECT_VPA(), base + "v1/sdk/sendCollectOrSMS");
}

TEST(ServerUrl, CanBeChangedUntilTheFirstRequest)
{
    const QString production = QStringLiteral("https://api.kovena.in/KoVena/");
    expectServerUrl(production);

    for (const char *url : { "", "/KoVena/", "api.kovena.in/KoVena/", "ftp://api.kovena.in/KoVena/",
             "https://api.kovena.in/KoVena", "https://api.kovena.in/kovena/",
             "https://api.kovena.in/KoVena/?x=1", "https://api.kovena.in/KoVena/#top",
             "https://user:secret@api.kovena.in/KoVena/", "https:///KoVena/" }) {
        EXPECT_FALSE(ApiManager::setServerUrl(QString::fromLatin1(url))) << url;
        EXPECT_EQ(Constants::ApiUrls::SERVER_URL(), production) << url;
    }

    EXPECT_TRUE(ApiManager::setServerUrl(QStringLiteral("https://staging.example.in:8443/pay/KoVena/")));
    expectServerUrl(QStringLiteral("https://staging.example.in:8443/pay/KoVena/"));

    // backend() points the client at the sandbox; the first request fixes that URL.
    const QString sandboxUrl = QString::fromStdString(backend().baseUrl());
    expectServerUrl(sandboxUrl);

    // Before any token is stored the placeholder goes out.
    resetBackendAndDefaults();
    exchange(statusRequest, { 200, "{}" });
    ASSERT_EQ(backend().requests().size(), 1u);
    EXPECT_EQ(backend().requests()[0].header("Authorization"), "Bearer MERCHANT_ACCESS_TOKEN");

    EXPECT_FALSE(ApiManager::setServerUrl(QStringLiteral("https://other.example.in/KoVena/")));
    expectServerUrl(sandboxUrl);
}

} // namespace
