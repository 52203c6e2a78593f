#include "platform/desktop/DeviceKeyStore.h"

#include <QByteArray>
#include <QRandomGenerator>

namespace norvex {

namespace {
const std::string kName = "deviceKey";
}

DeviceKeyStore::DeviceKeyStore(std::shared_ptr<SecretStore> store) : store_(std::move(store)) {}

std::optional<std::string> DeviceKeyStore::current()
{
    std::lock_guard<std::mutex> guard(mutex_);
    if (!loaded_) {
        key_ = store_->read(kName);
        loaded_ = true;
    }
    return key_;
}

bool DeviceKeyStore::store(const std::string& key)
{
    std::lock_guard<std::mutex> guard(mutex_);
    if (!store_->write(kName, key)) return false;
    key_ = key;
    loaded_ = true;
    return true;
}

bool DeviceKeyStore::forget()
{
    std::lock_guard<std::mutex> guard(mutex_);
    if (!store_->remove(kName)) return false;
    key_.reset();
    loaded_ = true;
    return true;
}

std::string DeviceKeyStore::generate()
{
    QByteArray bytes(32, '\0');
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(bytes.data()),
                                         reinterpret_cast<quint32*>(bytes.data() + bytes.size()));
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals).toStdString();
}

}  // namespace norvex
