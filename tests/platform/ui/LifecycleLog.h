/*
 * LoggingController appends each of its five lifecycle callbacks to a vector as "<name> <event>".
 * Several controllers can share that vector through the pointer, so one log shows the order in
 * which they were called. className reports the name passed in.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ViewController.h"

// A screen that writes its lifecycle calls, prefixed with its name, into a shared log.
class LoggingController : public platform::ViewController {
public:
    LoggingController(std::string name, std::shared_ptr<std::vector<std::string>> log)
        : name_(std::move(name)), log_(std::move(log)) {}
    std::string className() const override { return name_; }

    void viewDidLoad() override { write("load"); }
    void viewWillAppear(bool) override { write("willAppear"); }
    void viewDidAppear(bool) override { write("didAppear"); }
    void viewWillDisappear(bool) override { write("willDisappear"); }
    void viewDidDisappear(bool) override { write("didDisappear"); }
    // Public, so a test can add its own entries in between.
    void write(const std::string& event) { log_->push_back(name_ + " " + event); }

private:
    std::string name_;
    std::shared_ptr<std::vector<std::string>> log_;
};
