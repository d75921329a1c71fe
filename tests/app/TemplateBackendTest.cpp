// TemplateBackendTest.cpp: the stub backend carries a whole run, start-up to shut-down, and says
// what it stands in for.
#include <gtest/gtest.h>

#include "AppFixtures.h"
#include "TestSupport.h"
#include "app/EntryPoint.h"
#include "platform/template/TemplateBackend.h"

TEST(TemplateBackend, RunsTheGameFromStartToShutDown)
{
    ScratchFolder folder;
    LoopFixture fixture;  // the test application and its log; the stub replaces its backends
    TemplateStartPlatform();
    testing::internal::CaptureStderr();
    int32_t status = RunApplication(TestApplication::Create);
    std::string said = testing::internal::GetCapturedStderr();
    TemplateStopPlatform();

    EXPECT_EQ(status, 0);
    EXPECT_EQ(fixture.log.events, (std::vector<std::string>{"register scenes", "load STD_LOAD", "unload STD_LOAD",
                                                            "close display", "destroy application"}));
    EXPECT_GE(fixture.log.renders, 1);
    for (const char* method : {"WindowBackend::CreateWindow", "WindowBackend::PumpEvents", "DisplayBackend::BeginDraw",
                               "DisplayBackend::EndDraw"}) {
        EXPECT_NE(said.find(std::string("template backend: ") + method), std::string::npos) << method << "\n"
                                                                                          << said;
    }
    EXPECT_EQ(said.find("template backend: DisplayBackend::BeginDraw", said.find("BeginDraw") + 1), std::string::npos)
        << "a method's line comes once";
}
