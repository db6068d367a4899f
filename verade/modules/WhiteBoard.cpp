/*
 * Uses session ZQVMT_SESSION until SetConnectSessionId names another one.
 */
#include "WhiteBoard.h"

#include "ZqvMtDefs.h"

CWhiteBoard::CWhiteBoard() : m_dwSessionId(ZQVMT_SESSION) {}

CWhiteBoard::~CWhiteBoard() {}
