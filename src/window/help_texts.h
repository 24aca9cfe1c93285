#pragma once
// The texts of the help panel and the contact links.
#include <string>

#include "platform/text.h"
#include "window/app_title.h"

namespace quorvel::window {

// The project's own contacts; .example names can never reach a stranger.
inline constexpr char kAuthorSite[] = "www.quorvel.example";
inline constexpr char kAuthorMail[] = "support@quorvel.example";
inline constexpr char kAuthorName[] = "Команда Quorvel";
// The first line of the description: the town at the left end, the release
// at the right end, blanks between them where the author's name stands. The
// window fits the number of blanks to the label's width in its font.
inline constexpr char kReleaseTown[] = "Москва";
inline constexpr char kReleaseDate[] = "декабрь 2026";
inline constexpr int kReleaseBlanks = 84;  // before the window has measured

inline constexpr char kDescription[] =
    "Программа предназначена для автоматического создания писем в почтовой программе The Bat для "
    "пересылки аттачей на Gmail Drive.";

inline constexpr const char* kHelpLines[] = {
    "     Для создания и отправки писем:",
    "     - Выберите почтовый ящик, в котором будут создаваться письма с аттачами.",
    "     - Введите адрес получателя. Несколько адресов разделите запятой.",
    "     - Введите папку получения аттачей. Если папка не задана, то будет выбрана корневая папка.",
    "     - Выберите или введите тему писем.",
    "     - Выберите вариант создания и отправки писем. При выборе отправки писем укажите интервал "
    "времени, через который будут отправляться письма и время отправки писем.",
    "     - Укажите, надо ли сокращать расширения у файлов аттачей. При установленном флажке копии "
    "выбранных файлов будут помещены с сокращенными расширениями в папку \"Sent\" в папке с "
    "программой. Очистка папки происходит автоматически при каждом запуске программы.",
    "     - Выберите файлы аттачей.",
    "     - Нажмите кнопку \"Запуск\".",
};

inline std::string JoinLines(const char* const* lines, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    if (i) out += "\r\n";
    out += lines[i];
  }
  return out;
}

inline std::string HelpText() {
  return JoinLines(kHelpLines, std::size(kHelpLines));
}

inline std::string ReleaseLine(int blanks) {
  return kReleaseTown + std::string(static_cast<std::size_t>(blanks > 0 ? blanks : 1), ' ') + kReleaseDate;
}

inline std::string DescriptionText(int blanks = kReleaseBlanks) {
  return ReleaseLine(blanks) + "\r\n\r\n" + kDescription;
}

inline std::string SiteHint() {
  return std::string("Посетить сайт автора:\r\n") + kAuthorSite;
}
inline std::string MailHint() {
  return std::string("Написать автору:\r\n") + kAuthorMail;
}
// CBox_Ren's tooltip where the copies are not beside the program.
inline std::string SentFolderHint(std::string sentDir) {
  if (sentDir.size() > 3 && sentDir.back() == '\\') sentDir.pop_back();
  return "Копии с сокращенными расширениями помещаются в папку:\r\n" + sentDir;
}

// Handed to the shell as they are: no escaping, the title's two blanks included.
inline std::string SiteAddress() {
  return "http://" + LowerAsciiLetters(kAuthorSite);
}
inline std::string MailAddress() {
  return "mailto:" + LowerAsciiLetters(kAuthorMail) + "?subject=" + kApplicationTitle;
}

}  // namespace quorvel::window
