#pragma once

#include "backend/script.hpp"

namespace velmora::backend::scripts::quota {

// insert_delete.php query 3: the pending-request record the quota summary files before its quota
// use request.
QueryDef pending_request_query();

}  // namespace velmora::backend::scripts::quota
