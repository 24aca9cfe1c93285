#include "making/mail_command.h"

namespace quorvel {

std::string BuildMailCommand(const MailCommandInputs& in) {
  std::string line = in.clientPath;
  line += " /MAIL";
  line += "U=\"" + in.account + "\";";
  line += "TO=\"" + in.recipients + "\";";
  switch (in.subject) {
    case SubjectChoice::GmailDrive:
      // The blanks, folder and name stand in double quotes and each ";" of the
      // subject between apostrophes, so The Bat! keeps them in one parameter.
      line += "S=GMAILFS:\" \"/\"";
      if (!in.receivingFolder.empty()) line += in.receivingFolder + "\"/\"";
      line += in.fileName + "\"\" \"[" + std::to_string(in.fileSize) + "';'a';'1];";
      break;
    case SubjectChoice::FileName:
      line += "S=\"" + in.fileName + "\";";
      break;
    case SubjectChoice::Other:
      line += "S=\"" + in.otherSubject + "\";";
      break;
  }
  line += "A=\"" + in.attachmentPath + "\";";
  if (in.send) line += "SEND;";
  return line;
}

std::string MailSubject(const MailCommandInputs& in) {
  switch (in.subject) {
    case SubjectChoice::GmailDrive: {
      std::string folder = in.receivingFolder.empty() ? "" : in.receivingFolder + "/";
      return "GMAILFS: /" + folder + in.fileName + " [" + std::to_string(in.fileSize) + ";a;1]";
    }
    case SubjectChoice::FileName:
      return in.fileName;
    case SubjectChoice::Other:
      break;
  }
  return in.otherSubject;
}

}  // namespace quorvel
