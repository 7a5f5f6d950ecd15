#pragma once
// Reads the bytes of a resource the page refers to while the browser is open:
// first through the browser context's request interface (the profile's cookies),
// then, when that fails, with a fetch inside the page (the page's credentials,
// blob: objects). Both are bounded in time and size. A request made ahead
// (asset_prefetch.hpp) stands for the first.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "support/browser/page.hpp"

namespace tkv::offline {

class PrefetchedAssets;  // asset_prefetch.hpp

/// The time limit of one request and of one in-page fetch.
inline constexpr std::chrono::milliseconds kAssetReadLimit{30000};
/// The largest resource kept (the page script uses the same bound).
inline constexpr std::size_t kMaxAssetBytes = 100u * 1024u * 1024u;

/// Bytes as read (possibly empty) and the MIME type as reported (possibly with parameters).
struct AssetBytes {
    std::string bytes;
    std::string mime_type;
};

/// Where file: images may be read from: only when the captured page is itself a
/// local file, and then only inside that file's folder (path components resolved,
/// links followed), so that no page can copy other files of the user into an archive.
struct ImageReadPolicy {
    bool allow_local_files = false;
    std::filesystem::path page_folder;  // resolved; set when local files are allowed
};
/// The policy for a page at `page_url`.
ImageReadPolicy image_read_policy(std::string_view page_url);

/// Reads an image source: inline data:, a local file: (policy permitting, never on
/// another host or outside the page's folder), a blob: object (in-page fetch only)
/// or an http/https address.
/// Throws std::invalid_argument, FileError or std::runtime_error with the message
/// the image store records; a failed in-page evaluation propagates as it is.
/// `ahead` gives the request's answer when it was fetched ahead.
AssetBytes read_image_asset_bytes(const browser::Page& page, std::string_view source_url,
                                  const ImageReadPolicy& policy, PrefetchedAssets& ahead);
/// Reads an http/https resource that style text refers to; other schemes throw
/// std::invalid_argument "unsupported remote asset URL: ..." without a request.
AssetBytes read_remote_asset_bytes(const browser::Page& page, std::string_view source_url,
                                   PrefetchedAssets& ahead);

}  // namespace tkv::offline
