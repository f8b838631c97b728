/*
 * Turns failures into load results that can be passed on as values. `FromException` sorts an
 * exception by its type and sends everything but a cancellation through `FromError`, which also
 * logs it.
 */
#include "MediaSources/CustomMediaLoadResult.h"

#include "Platform/Cancellation.h"
#include "Platform/FileError.h"

namespace Vistaloom {

CustomMediaLoadResult CustomMediaLoadResult::Canceled() {
    return {.ResultType = CustomMediaLoadResultType::Canceled};
}

CustomMediaLoadResult CustomMediaLoadResult::FromError(const MediaLoadError& error) {
    LogLibraryDetail(error);
    return {{error.Kind(), CustomMediaException{error.Code(), QString::fromUtf8(error.what())}},
            CustomMediaLoadResultType::Error};
}

CustomMediaLoadResult CustomMediaLoadResult::FromException(const std::exception_ptr& exception) {
    try {
        // Needs an exception to rethrow, so the pointer must not be null. The handlers are tried
        // from the top, and `std::bad_alloc` has to stay above `std::exception`, its base, or it
        // would end up as `Other`.
        std::rethrow_exception(exception);
    } catch (const OperationCanceled&) {
        return Canceled();
    } catch (const MediaLoadError& error) {
        return FromError(error);
    } catch (const FileError& error) {
        return FromError(MediaLoadError::FromErrno(error.Code()));
    } catch (const std::bad_alloc&) {
        return FromError(MediaLoadError::FromErrno(ENOMEM));
    } catch (const std::exception& error) {
        return FromError({CustomMediaIOError::Other, error.what()});
    } catch (...) {
        // Reached by thrown values that do not derive from `std::exception` and so carry no
        // message.
        return FromError({CustomMediaIOError::Other, "The file could not be loaded."});
    }
}

} // namespace Vistaloom
