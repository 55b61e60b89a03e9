// The scripted print server behind the remote-management component.
//
// The server is described by a text file of the machine (MGMT_SERVER_FILE),
// read at each call, one statement a line ('#' starts a comment):
//   type <n>                     the server type XMGetServerType answers
//   os <major> <minor> <platform>  the server's OS version (XMClientOSType)
//   printer <name>               the queue's name on the server
//   info <text>                  the server information handed to connect
//   data <name> <hex>            a value of the server queue's
//                                "PrinterDriverData"
//   devmode <size> [<hex>]       the server queue's devmode: size bytes,
//                                starting with these, the rest zero
//   file <server path>           a file of the server's tree: the lines up
//                                to a line "end", each ended by CR LF
//   emptyfile <server path>      a file of the server's tree of no bytes
// Server paths may start with %SystemDrive% (C:), %SystemRoot% (C:\Windows)
// or "%%Driver%%" (the server's driver directory MGMT_SERVER_DRIVER_DIR,
// asked with the server queue's name); they are compared
// without regard to case.
//
// Every call is appended to MGMT_SERVER_LOG as one line:
//   Name(arg,arg,...) = answer
//
// Failure switches of component "XMBIDISS": "load" (the library refuses to
// load), "missing-<entry>" (the entry cannot be resolved: the platform's
// loader honours it) and "fail-<entry>" (the call answers 1; for
// XMGetServerType: type 0).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

constexpr char16_t MGMT_SERVER_FILE[] = u"C:\\ProgramData\\TAVEN\\MgmtServer.txt";
constexpr char16_t MGMT_SERVER_LOG[] = u"C:\\ProgramData\\TAVEN\\MgmtServer.log";
constexpr char MGMT_SERVER_COMPONENT[] = "XMBIDISS";
constexpr char MGMT_SERVER_DRIVER_DIR[] = "C:\\Windows\\System32\\spool\\drivers\\x64\\3";

struct MgmtServer {
  uint32_t type = 18;
  uint32_t osMajor = 5, osMinor = 2, osPlatform = 2;
  std::string printer;
  std::string info;
  std::map<std::string, std::vector<uint8_t>> data;  // by name as written
  bool hasDevmode = false;
  std::vector<uint8_t> devmode;
  std::map<std::string, std::string> files;  // by resolved, upper-cased path
};

// A server path with its variables resolved and upper-cased, the key of
// MgmtServer::files; empty when a "%%Driver%%" path comes without the name
// of the server's queue or with another name.
std::string MgmtServerResolve(const std::string &path, const MgmtServer &server, const char *serverPrinter);

// The description's text; *badLine (when given) gets the 1-based line that
// cannot be read.
bool MgmtServerParse(const std::string &text, MgmtServer *server, int *badLine = nullptr);
// False when the file is missing or a line cannot be read.
bool MgmtServerRead(MgmtServer *server);
