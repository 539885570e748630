/*
 * Resets a response for reuse; unlike a fresh record, each numeric view then reads -1 rather than
 * 0.
 */
#include "serial/SerialResponse.h"

void TSerialResponse::Init() {
    SentMessage.clear();
    Response.clear();
    Status.clear();
    AsHex.clear();
    AsInt.clear();
    AsString.clear();
    rDouble = -1.0;
    ValueOfFirstWord = -1;
    ValueOfSecondWord = -1;
    ResponseLength = 0;
    AsFloat = -1.0f;
    AsInteger = -1;
}
