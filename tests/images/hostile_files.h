#pragma once
// Damaged and hostile variants of good images, made in the test: what a
// camera card, a browser cache or a broken download leaves in a folder.
#include <string>
#include <vector>

// Writes the variants into `folder` (a Unix path) and returns their names.
std::vector<std::string> writeHostileVariants(const std::string& folder, const std::string& goodJpeg,
                                              const std::string& goodGif);
