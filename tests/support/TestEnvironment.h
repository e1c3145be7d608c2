#pragma once

#include <gtest/gtest.h>

#include <filesystem>

// Base fixture: every test starts as a fresh installation in its own temporary data
// directory, with the resources of the source tree, virtual time and empty stores.
class FreshInstallation : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    const std::filesystem::path& dataDirectory() const { return dataDirectory_; }

private:
    std::filesystem::path temporaryFolder_;
    std::filesystem::path dataDirectory_;
};
