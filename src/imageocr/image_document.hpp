#pragma once
// Offline image OCR and reviewed, positioned DOCX export (Word 2007 compatible):
// everything a caller of the image document needs, in one include.
#include "imageocr/auto_layout.hpp"
#include "imageocr/docx_export.hpp"
#include "imageocr/fonts.hpp"
#include "imageocr/layout.hpp"
#include "imageocr/preserve.hpp"
#include "imageocr/recognition.hpp"
#include "imageocr/region.hpp"
#include "imageocr/rules.hpp"
#include "imageocr/second_reading.hpp"
#include "imageocr/source_image.hpp"
