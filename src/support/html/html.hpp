#pragma once
// The HTML fragment layer in one include: parsed trees, node handles and selectors.
#include "support/html/document.hpp"
#include "support/html/node.hpp"
#include "support/html/selector.hpp"
