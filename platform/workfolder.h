#ifndef WORKFOLDER_H
#define WORKFOLDER_H

#include <QString>

// The folder the program keeps its files in (profiles.conf, journal.csv,
// print.pdf) is the current one. An installed program lies in a folder the
// user may not write (Program Files), and its installer leaves the setting
// file artnum.ini beside it:
//
//     [Folders]
//     Work=Documents
//
// which sends the program to the user's own «Документы\Листомер». A program
// unpacked from the portable zip has no such file and stays where it was
// started, as before.
namespace workfolder {

// The setting file's name, beside the program.
QString settingFileName();

// The folder the setting in `programFolder` names inside `documentsFolder`
// («…/Документы/Листомер»); empty when there is no setting, or one this
// program does not know, and the program stays in the current folder.
QString fromSetting(const QString &programFolder, const QString &documentsFolder);

// Creates `folder` if it is missing and makes it the current folder. False,
// with the cause in the user's words, when it cannot; the current folder
// then stays as it was.
bool enter(const QString &folder, QString *cause);

} // namespace workfolder

#endif
