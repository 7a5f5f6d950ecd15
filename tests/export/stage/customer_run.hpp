#pragma once
// A whole customer-mode run of one loopback page into a folder of its own, kept
// with the run's log lines for as long as the test reads its files.
#include <memory>
#include <string>
#include <vector>

#include "capture/run_capture.hpp"
#include "support/fixtures/temp_folder.hpp"

namespace tkv::stage {

struct CustomerRun {
    testing::TempFolder temp{"tkv-stage"};
    std::vector<std::string> lines;
    capture::CaptureResult result;
};

inline std::unique_ptr<CustomerRun> run_customer(const std::string& url, const OutputOptions& outputs) {
    auto run = std::make_unique<CustomerRun>();
    capture::CaptureOptions o;
    o.request.url = url;
    o.request.output_root = run->temp.path() / "out";
    o.request.profile_dir = run->temp.path() / "profile";
    o.request.outputs = outputs;
    o.request.output_mode = OutputMode::Customer;
    run->result = capture::run_capture(o, Log::to_vector(run->lines));
    return run;
}

}  // namespace tkv::stage
