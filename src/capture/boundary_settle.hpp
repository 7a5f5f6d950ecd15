#pragma once
// Deciding that an edge of the content is really its edge: the requests that
// reaching it set off have ended and the extent stayed the same.
#include "capture/cancel_check.hpp"
#include "content/scroll_calls.hpp"
#include "support/base/log.hpp"
#include "support/browser/page.hpp"

namespace tkv::capture {

/// What the page did while we waited at an edge.
struct BoundaryOutcome {
    bool changed = false;  // the height or the position changed: the edge moved
    ScrollInfo info;       // the last reading
};

/// Waits at an edge until no request is in flight, none that can bring content
/// (see NetworkActivity) has been for the late-content quiet spell (2.5 s), and the container's height and
/// position held for at least the minimum wait (bounded overall, 12 s); returns early as soon as either
/// changes. Cancel is seen within 100 ms. A long wait is said in `log` (wait_notice.hpp).
BoundaryOutcome settle_at_boundary(const browser::Page& page, const ScrollInfo& before,
                                   const CancelCheck& cancel, const Log& log);

}  // namespace tkv::capture
