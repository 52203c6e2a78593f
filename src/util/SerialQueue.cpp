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
    thread_->quit();
    thread_->wait();
    scheduler_.reset();
}

}  // namespace norvex
