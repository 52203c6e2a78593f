/*
 * The App is made only through a shared_ptr, which weak_from_this needs, and the work it hands out
 * checks that the app still exists before running.
 */
#include "app/core/App.h"

namespace norvex {

std::shared_ptr<App> App::create(AppDependencies dependencies)
{
    return std::shared_ptr<App>(new App(std::move(dependencies)));
}

App::App(AppDependencies dependencies) : deps_(std::move(dependencies)) {}

TimerHandle App::later(Millis delay, std::function<void(App&)> work)
{
    return deps_.main->after(delay, [weak = weak_from_this(), work = std::move(work)] {
        if (auto app = weak.lock()) work(*app);
    });
}

std::function<void()> App::weakly(std::function<void(App&)> work)
{
    return [weak = weak_from_this(), work = std::move(work)] {
        if (auto app = weak.lock()) work(*app);
    };
}

void App::setLink(std::shared_ptr<SessionLink> link)
{
    // The atomic holds only the link's address, for comparison on another thread; the shared_ptr
    // stored in state_ is what keeps the link alive. A null link sets it to nullptr.
    currentLink_->store(link.get());
    state_.recording.link = std::move(link);
}

}  // namespace norvex
