#include "util/SerialQueue.h"

#include <QThread>

namespace norvex {

SerialQueue::SerialQueue(std::string name) : thread_(std::make_unique<QThread>()), context_(new QObject())
{
    thread_->setObjectName(QString::fromStdString(name));
    context_->moveToThread(thread_.get());
    // The context is deleted on its own thread when the loop ends, with its timers.
    QObject::connect(thread_.get(), &QThread::finished, context_, &QObject::deleteLater);
    scheduler_ = std::make_unique<ThreadScheduler>(context_, std::move(name));
    thread_->start();
}

SerialQueue::~SerialQueue()
{
    if (QThread::currentThread() == thread_.get()) {
        // The last owner let go from work on this very queue: a thread cannot wait for itself, so
        // it ends after this work and the thread object goes on the thread that made it.
        QThread* thread = thread_.release();
        QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        thread->quit();
        return;
    }
    thread_->quit();
    thread_->wait();
    scheduler_.reset();
}

}  // namespace norvex
