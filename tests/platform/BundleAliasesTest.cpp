/*
 * Checks bundleIdFor's order of preference over stream properties. The portal app id wins over
 * application.id, and a non-empty application.id wins over the binary. An empty application.id
 * falls through to the binary. Known binaries map to fixed ids, other binaries come back as they
 * are, and no properties give no id.
 */
#include "platform/BundleAliases.h"

#include <gtest/gtest.h>

using namespace norvex;

TEST(BundleAliasesTest, PrefersDeclaredIdsThenKnownProgramsThenTheBinary)
{
    using Properties = std::map<std::string, std::string>;
    struct Case {
        Properties properties;
        std::optional<std::string> id;
    };
    const Case cases[] = {
        {{{"pipewire.access.portal.app_id", "us.zoom.Zoom"}, {"application.id", "x"}}, "us.zoom.Zoom"},
        {{{"application.id", "org.example.Meeting"}, {"application.process.binary", "zoom"}}, "org.example.Meeting"},
        {{{"application.process.binary", "zoom"}}, "us.zoom.xos"},
        {{{"application.process.binary", "firefox"}}, "org.mozilla.firefox"},
        {{{"application.process.binary", "chrome"}}, "com.google.Chrome"},
        {{{"application.process.binary", "arecord"}}, "arecord"},
        {{{"application.id", ""}, {"application.process.binary", "zoom"}}, "us.zoom.xos"},
        {{}, std::nullopt},
    };
    for (const Case& shape : cases) {
        // The streamed text names the expected id, or "none", so a failing row can be found.
        EXPECT_EQ(bundleIdFor(shape.properties), shape.id) << (shape.id ? *shape.id : "none");
    }
}
