#pragma once

namespace VokLib {

// The recorder's flags as seen by whoever drives a recording.
class VokDeviceBridgeRecordDelegate {
  public:
    virtual ~VokDeviceBridgeRecordDelegate() = default;
    // Whether the recorder hears someone talking.
    virtual bool isTalking() = 0;
    // Whether recording has started.
    virtual bool isStart() = 0;
    // Whether the recorder is recording now.
    virtual bool isRecord() = 0;
    // Sets the talking flag.
    virtual void setTalkFlg(bool flag) = 0;
    // Sets the started flag.
    virtual void setStartFlg(bool flag) = 0;
    // Sets the recording flag.
    virtual void setRecordFlg(bool flag) = 0;
};

}  // namespace VokLib
