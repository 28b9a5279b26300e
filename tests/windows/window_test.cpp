// The layer's one window procedure (vcl/win32/window.h): it binds a window to its object
// from WM_NCCREATE on, unbinds it at WM_NCDESTROY, and stops every error that a handler
// throws at the system's frames, handing it to the error sink.
#include "vcl/win32/window.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr UINT kThrow = WM_APP + 7;

// A window whose handler records what it gets and throws on kThrow, and on WM_NCCREATE when
// asked to.
class TRecordingWindow : public vcl::MessageTarget {
public:
    explicit TRecordingWindow(bool throwAtCreation = false) : throwAtCreation_(throwAtCreation) {
        RegisterClassOnce(L"TRecordingWindow", nullptr);
        Creation creation;
        creation.className = L"TRecordingWindow";
        creation.style = WS_OVERLAPPED;
        creation.x = 0;
        creation.y = 0;
        creation.width = 50;
        creation.height = 50;
        CreateBound(creation);
    }
    ~TRecordingWindow() override {
        if (Handle()) DestroyWindow(Handle());
    }

    std::vector<UINT> messages;
    HWND handleAtCreation = nullptr;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        messages.push_back(message);
        if (message == WM_NCCREATE) {
            handleAtCreation = Handle();
            if (throwAtCreation_) throw std::runtime_error("at creation");
        }
        if (message == kThrow) throw std::runtime_error("thrown by the handler");
        return Default(message, wParam, lParam);
    }

private:
    bool throwAtCreation_;
};

std::vector<std::string> reported;
void Record() noexcept {
    try {
        throw;
    } catch (const std::exception& error) {
        reported.push_back(error.what());
    }
}

// The first message the object sees is WM_NCCREATE, with its handle already set; after the
// window is gone the object holds no handle and sees nothing more.
TEST(MessageTarget, BindsItsWindowFromCreationToDestruction) {
    TRecordingWindow window;
    ASSERT_NE(window.Handle(), nullptr);
    ASSERT_FALSE(window.messages.empty());
    EXPECT_EQ(window.messages.front(), static_cast<UINT>(WM_NCCREATE));
    EXPECT_EQ(window.handleAtCreation, window.Handle());
    const HWND handle = window.Handle();
    DestroyWindow(handle);
    EXPECT_EQ(window.Handle(), nullptr);
    EXPECT_EQ(window.messages.back(), static_cast<UINT>(WM_NCDESTROY));
    EXPECT_FALSE(IsWindow(handle));
}

// An error thrown by a handler goes to the sink, once, and the message's result is 0; the
// window lives on. Without a sink it is dropped. One thrown at WM_NCCREATE still gives a
// window: the creation goes on as the system's default would.
TEST(MessageTarget, ErrorsOfAHandlerGoToTheSink) {
    reported.clear();
    const vcl::ErrorSink before = vcl::SetErrorSink(Record);
    {
        TRecordingWindow window;
        EXPECT_EQ(SendMessageW(window.Handle(), kThrow, 0, 0), 0);
        EXPECT_EQ(reported, std::vector<std::string>{"thrown by the handler"});
        EXPECT_TRUE(IsWindow(window.Handle()));

        reported.clear();
        TRecordingWindow failing(true);
        EXPECT_NE(failing.Handle(), nullptr);
        EXPECT_TRUE(IsWindow(failing.Handle()));
        EXPECT_EQ(reported, std::vector<std::string>{"at creation"});

        vcl::SetErrorSink(nullptr);
        reported.clear();
        EXPECT_EQ(SendMessageW(window.Handle(), kThrow, 0, 0), 0);
        EXPECT_TRUE(reported.empty());
    }
    vcl::SetErrorSink(before);
}

}  // namespace
