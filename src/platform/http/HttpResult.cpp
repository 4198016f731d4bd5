/*
 * Maps each request outcome to the text of its enumerator, through a switch without a default.
 */
#include "platform/http/HttpResult.h"

namespace Platform::Http {

std::string_view ToString(HttpOutcome outcome) {
    switch (outcome) {
        case HttpOutcome::InProgress: return "InProgress";
        case HttpOutcome::Success: return "Success";
        case HttpOutcome::ConnectionError: return "ConnectionError";
        case HttpOutcome::ProtocolError: return "ProtocolError";
        case HttpOutcome::DataProcessingError: return "DataProcessingError";
    }
    // Reached only by a value that matches no enumerator, such as 9 cast to the type.
    return "InProgress";
}

}  // namespace Platform::Http
