#pragma once

namespace VokLib {

// The recorder's flags as seen by whoever drives a recording.
class VokDeviceBridgeRecordDelegate {
  public:
    virtual ~VokDeviceBridgeRecordDelegate() = default;
    virtual bool isTalking() = 0;
    virtual bool isStart() = 0;
    virtual bool isRecord() = 0;
    virtual void setTalkFlg(bool flag) = 0;
    virtual void setStartFlg(bool flag) = 0;
    virtual void setRecordFlg(bool flag) = 0;
};

}  // namespace VokLib
