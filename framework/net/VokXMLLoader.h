#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/xml/SAXDelegator.h"
#include "engine/xml/SAXParser.h"

namespace stage {
class Scheduler;
}

namespace VokLib {

// What an element handler receives as its data argument; valid only during the call.
struct elementvalue {
    // The SAX parser's context of the event.
    void* context = nullptr;
    // Tag name for start and end tags; the text itself for text runs.
    std::string name;
    // Start tags only: name, value, name, value, ... in document order.
    std::vector<std::string> attributes;
    // Text runs only: bytes of text.
    int length = 0;
};

// Parses an XML file or buffer with the engine's SAX parser and forwards every start
// tag, end tag and text run to a target's handlers, then calls its complete or error
// listener. Synchronous loads run everything on the caller's thread. Asynchronous loads
// share one worker thread: the element handlers run there, and the listener runs on the
// GL thread on a frame after the worker finished. The target is not retained.
class VokXMLLoader : public stage::Node, public stage::SAXDelegator {
  public:
    VokXMLLoader();
    ~VokXMLLoader() override;

    // The object whose handlers and listeners are called (not retained); without one nothing is
    // parsed.
    void setCallbackTarget(stage::Ref* target) { target_ = target; }
    // Called with the loader once a parse succeeded.
    void setCompleteEventListener(stage::SEL_CallFuncO selector) { completeListener_ = selector; }
    // Called with the loader when the file is missing or the XML is malformed.
    void setErrorEventListener(stage::SEL_CallFuncO selector) { errorListener_ = selector; }
    // Handler of start tags: (loader, elementvalue*).
    void setStartElement(stage::SEL_CallFuncND selector) { startElementHandler_ = selector; }
    // Handler of text runs: (loader, elementvalue*); a text may come in several runs.
    void setTextHandler(stage::SEL_CallFuncND selector) { textHandler_ = selector; }
    // Handler of end tags: (loader, elementvalue*).
    void setEndElement(stage::SEL_CallFuncND selector) { endElementHandler_ = selector; }

    // Parses the file now; handlers and the listener run before this returns.
    void xmlload(const std::string& path);
    // Parses the buffer now; does nothing at all without a target.
    void xmlload(const char* data, unsigned length);
    // Queues the file for the shared worker. GL thread. The loader is kept alive until
    // its listener has run, so the caller may release it at once; it is destroyed on the
    // GL thread, never on the worker.
    void xmlloadAsync(const std::string& path);
    // Asynchronous loads queued or being parsed on the shared worker; 0 once every one
    // queued so far has been parsed (its listener then runs on the next frame). Any thread.
    static size_t pendingCount();

    // Resolves the path and, with a target, parses it (sets the result).
    void innerxmlload();
    // Calls the complete or error listener according to the result.
    void innerxmlloaded();
    // The parse of an asynchronous load in the engine's call-back form (node and data
    // unused): innerxmlload, on the worker.
    void xmlloadAsyncCallback(stage::Node* node, void* data);
    // GL-thread hand-back of an asynchronous load.
    void mainCallback(float delta);
    // Starts the shared worker on first use; false only when no thread could be started.
    static bool lazyInitThreadSemphore();
    // Worker thread: releases the paused hand-back so mainCallback runs next frame.
    void mainCallbackReady();

    // Whether the last parse succeeded.
    bool getResult() const { return result_; }
    // The path given to the last load.
    const std::string& getPath() const { return path_; }

    // stage::SAXDelegator: each builds an elementvalue for the matching handler.
    void startElement(void* ctx, const char* name, const char** atts) override;
    // SAX end tag.
    void endElement(void* ctx, const char* name) override;
    // SAX text run.
    void textHandler(void* ctx, const char* s, int len) override;

  protected:
    // The target, for subclasses.
    stage::Ref* getCallbackTarget() const { return target_; }

  private:
    void callHandler(stage::SEL_CallFuncND handler, elementvalue& value);

    bool result_ = false;
    std::string path_;
    stage::Ref* target_ = nullptr;
    stage::SEL_CallFuncO completeListener_ = nullptr;
    stage::SEL_CallFuncO errorListener_ = nullptr;
    stage::SEL_CallFuncND startElementHandler_ = nullptr;
    stage::SEL_CallFuncND textHandler_ = nullptr;
    stage::SEL_CallFuncND endElementHandler_ = nullptr;
    stage::SAXParser parser_;
    // The scheduler that holds this loader's hand-back (taken on the GL thread).
    stage::Scheduler* scheduler_ = nullptr;
    // The record handed to the handlers, reused from event to event (one parse at a time
    // per loader), so that most events allocate nothing.
    elementvalue record_;
};

}  // namespace VokLib
