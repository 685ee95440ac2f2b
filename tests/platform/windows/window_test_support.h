// Windows that record what reaches them, for the window layer's tests.
#pragma once

#include "platform/windows/dialog.h"
#include "platform/windows/headless_front_end.h"
#include "platform/windows/message_queue.h"
#include "platform/windows/window.h"
#include "platform/windows/window_api.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// A window that records every message, and lets a test react to one before the default handling.
class CProbeWnd : public CWnd {
public:
    struct Seen {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

    // Answers a result to stop the default handling, or nothing to let it go on.
    std::function<std::optional<LRESULT>(UINT, WPARAM, LPARAM)> react;
    std::vector<Seen> seen;
    // Shared with other probes to see the order across windows: "<name>:<message>".
    std::vector<std::string>* journal = nullptr;
    std::string name;

    BOOL CreateTop(const RECT& rect, CWnd* owner = nullptr, DWORD style = WS_POPUP | WS_VISIBLE) {
        return CreateEx(0, nullptr, nullptr, style, rect, owner);
    }
    BOOL CreateChild(const RECT& rect, CWnd* parent) {
        return CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, parent);
    }
    int Count(UINT message) const {
        int n = 0;
        for (const auto& s : seen) {
            n += s.message == message ? 1 : 0;
        }
        return n;
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        seen.push_back({message, wParam, lParam});
        if (journal) {
            journal->push_back(name + ":" + std::to_string(message));
        }
        if (react) {
            if (auto result = react(message, wParam, lParam)) {
                return *result;
            }
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Every window test runs on a fresh headless front end.
class WindowLayerTest : public testing::Test {
protected:
    CHeadlessFrontEnd fe;

    // Handles every message that is waiting now, without running queued steps.
    static void Drain() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessage(&msg);
        }
    }
};

// A dialog whose steps a test sets: what OnInitDialog does, what its timers do, and messages it sees in
// DefWindowProc (where a screen sees the messages its message map leaves alone). It notes "<name>:init",
// ":ok", ":cancel" and ":destroy" in the journal.
class CTestDialog : public CDialog {
public:
    explicit CTestDialog(std::string dialogName, CWnd* parent = nullptr,
                         std::vector<std::string>* log = nullptr)
        : CDialog(0, parent), name(std::move(dialogName)), journal(log) {}

    std::string name;
    std::vector<std::string>* journal;
    std::function<void(CTestDialog&)> onInit;
    std::function<void(CTestDialog&, UINT_PTR)> onTimer;
    std::function<std::optional<LRESULT>(CTestDialog&, UINT, WPARAM, LPARAM)> onMessage;
    int initCount = 0;

    void Note(const std::string& what) {
        if (journal) {
            journal->push_back(name + ":" + what);
        }
    }
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        ++initCount;
        Note("init");
        if (onInit) {
            onInit(*this);
        }
        return TRUE;
    }
    void OnTimer(UINT_PTR id) override {
        if (onTimer) {
            onTimer(*this, id);
        }
        CDialog::OnTimer(id);
    }
    void OnDestroy() override {
        Note("destroy");
        CDialog::OnDestroy();
    }
    void OnOK() override {
        Note("ok");
        CDialog::OnOK();
    }
    void OnCancel() override {
        Note("cancel");
        CDialog::OnCancel();
    }
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (onMessage) {
            if (auto result = onMessage(*this, message, wParam, lParam)) {
                return *result;
            }
        }
        return CDialog::DefWindowProc(message, wParam, lParam);
    }
};
