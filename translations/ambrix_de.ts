<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AllRecordsWorkbook</name>
    <message>
        <source>Export All Records</source>
        <translation>Alle Daten exportieren</translation>
    </message>
    <message>
        <source>Excel Files (*.xlsx)|*.xlsx</source>
        <translation>Excel-Dateien (*.xlsx)|*.xlsx</translation>
    </message>
    <message>
        <source>Exporting all records...</source>
        <translation>Alle Daten werden exportiert...</translation>
    </message>
    <message>
        <source>All records were exported to "%1".</source>
        <translation>Alle Daten wurden nach „%1“ exportiert.</translation>
    </message>
    <message>
        <source>sheet "%1", row %2, column %3 (%4)</source>
        <translation>Blatt „%1“, Zeile %2, Spalte %3 (%4)</translation>
    </message>
    <message>
        <source>Texts longer than a workbook cell holds (%L1 characters) were shortened to fit, in: %2.</source>
        <translation>Texte, die länger sind, als eine Zelle der Arbeitsmappe fasst (%L1 Zeichen), wurden passend gekürzt, in: %2.</translation>
    </message>
    <message>
        <source>Texts longer than a workbook cell holds (%L1 characters) were shortened to fit, in %L2 cells; the first of them: %3.</source>
        <translation>Texte, die länger sind, als eine Zelle der Arbeitsmappe fasst (%L1 Zeichen), wurden passend gekürzt, in %L2 Zellen; die ersten davon: %3.</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
</context>
<context>
    <name>Background</name>
    <message>
        <source>Image Files (*.jpg *.bmp *.gif)|*.jpg;*.bmp;*.gif</source>
        <translation>Bilddateien (*.jpg *.bmp *.gif)|*.jpg;*.bmp;*.gif</translation>
    </message>
    <message>
        <source>The image format was not recognised</source>
        <translation>Das Bildformat wurde nicht erkannt</translation>
    </message>
    <message>
        <source>Your new background will be displayed the next time you start the application</source>
        <translation>Ihr neuer Hintergrund wird beim nächsten Start des Programms angezeigt</translation>
    </message>
</context>
<context>
    <name>BackupRestore</name>
    <message>
        <source>Database Files (*.mdb)|*.mdb</source>
        <translation>Datenbankdateien (*.mdb)|*.mdb</translation>
    </message>
    <message>
        <source>Restore Backup</source>
        <translation>Sicherung wiederherstellen</translation>
    </message>
    <message>
        <source>Backup Database</source>
        <translation>Datenbank sichern</translation>
    </message>
    <message>
        <source>Writing the backup...</source>
        <translation>Die Sicherung wird geschrieben...</translation>
    </message>
    <message>
        <source>Reading the backup...</source>
        <translation>Die Sicherung wird gelesen...</translation>
    </message>
    <message>
        <source>The chosen file is not an Ambrix backup.</source>
        <translation>Die gewählte Datei ist keine Ambrix-Sicherung.</translation>
    </message>
    <message>
        <source>Are you sure you wish to restore the selected backup database, overwriting the current data?</source>
        <translation>Möchten Sie die gewählte Sicherung wirklich wiederherstellen und dabei die aktuellen Daten überschreiben?</translation>
    </message>
    <message>
        <source>Restore Database?</source>
        <translation>Datenbank wiederherstellen?</translation>
    </message>
    <message>
        <source>Restoring the records...</source>
        <translation>Die Daten werden wiederhergestellt...</translation>
    </message>
    <message>
        <source>You cannot restore the database that is currently in use, please choose another file to restore from!</source>
        <translation>Die Datenbank, die gerade verwendet wird, kann nicht wiederhergestellt werden. Bitte wählen Sie eine andere Datei zum Wiederherstellen!</translation>
    </message>
    <message>
        <source>All Files (*)|*</source>
        <translation>Alle Dateien (*)|*</translation>
    </message>
    <message>
        <source>The backup was saved as &quot;%1&quot;.</source>
        <translation>Die Sicherung wurde als „%1“ gespeichert.</translation>
    </message>
    <message>
        <source>Backup: %1
Saved on: %2
Students: %3

A copy of the records in use now will be kept beside them.</source>
        <translation>Sicherung: %1
Gespeichert am: %2
Schüler: %3

Eine Kopie der jetzt verwendeten Daten wird daneben aufbewahrt.</translation>
    </message>
    <message>
        <source>Backup: %1
Saved on: %2
Students: %3

The records in use now cannot be read: no copy of them can be kept.</source>
        <translation>Sicherung: %1
Gespeichert am: %2
Schüler: %3

Die jetzt verwendeten Daten können nicht gelesen werden: Es kann keine Kopie von ihnen aufbewahrt werden.</translation>
    </message>
    <message>
        <source>The backup was restored. No copy of the records it replaced could be kept.</source>
        <translation>Die Sicherung wurde wiederhergestellt. Von den ersetzten Daten konnte keine Kopie aufbewahrt werden.</translation>
    </message>
    <message>
        <source>The backup was restored. The records it replaced were kept as &quot;%1&quot;.</source>
        <translation>Die Sicherung wurde wiederhergestellt. Die ersetzten Daten wurden als „%1“ aufbewahrt.</translation>
    </message>
</context>
<context>
    <name>Course_Input</name>
    <message>
        <source>Course Edit</source>
        <translation>Kurse bearbeiten</translation>
    </message>
    <message>
        <source>Add/Edit Courses for:</source>
        <translation>Kurse hinzufügen/bearbeiten für:</translation>
    </message>
    <message>
        <source>Add Course</source>
        <translation>Kurs hinzufügen</translation>
    </message>
    <message>
        <source>Delete Selected Courses</source>
        <translation>Gewählte Kurse löschen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Agency:</source>
        <translation>Verband:</translation>
    </message>
    <message>
        <source>Course Name:</source>
        <translation>Kursname:</translation>
    </message>
    <message>
        <source>Date Signed Off:</source>
        <translation>Abgezeichnet am:</translation>
    </message>
    <message>
        <source>Instructor:</source>
        <translation>Tauchlehrer:</translation>
    </message>
    <message>
        <source>Add/Edit courses for %1</source>
        <translation>Kurse für %1 hinzufügen/bearbeiten</translation>
    </message>
    <message>
        <source>Course Name</source>
        <translation>Kursname</translation>
    </message>
    <message>
        <source>Agency</source>
        <translation>Verband</translation>
    </message>
    <message>
        <source>Instructor</source>
        <translation>Tauchlehrer</translation>
    </message>
    <message>
        <source>Date Signed Off</source>
        <translation>Abgezeichnet am</translation>
    </message>
    <message>
        <source>Please make sure you have selected a course or instructor!</source>
        <translation>Bitte wählen Sie einen Kurs und einen Tauchlehrer aus!</translation>
    </message>
    <message>
        <source>You have entered an incorrect date!</source>
        <translation>Sie haben ein ungültiges Datum eingegeben!</translation>
    </message>
    <message>
        <source>The student %1 no longer exists: the card was deleted meanwhile. Nothing was saved.</source>
        <translation>Den Schüler %1 gibt es nicht mehr: Seine Karte wurde inzwischen gelöscht. Es wurde nichts gespeichert.</translation>
    </message>
    <message>
        <source>The course %1 no longer exists. Choose another.</source>
        <translation>Den Kurs %1 gibt es nicht mehr. Bitte wählen Sie einen anderen.</translation>
    </message>
    <message>
        <source>The instructor %1 no longer exists. Choose another.</source>
        <translation>Den Tauchlehrer %1 gibt es nicht mehr. Bitte wählen Sie einen anderen.</translation>
    </message>
    <message>
        <source>Are you sure you wish to delete the selected courses for this student?</source>
        <translation>Möchten Sie die gewählten Kurse dieses Schülers wirklich löschen?</translation>
    </message>
    <message>
        <source>Delete Courses?</source>
        <translation>Kurse löschen?</translation>
    </message>
    <message>
        <source>This student already has this course from this instructor on this date. Add it again?</source>
        <translation>Dieser Schüler hat diesen Kurs bei diesem Tauchlehrer an diesem Tag bereits. Trotzdem noch einmal hinzufügen?</translation>
    </message>
    <message>
        <source>Add Course?</source>
        <translation>Kurs hinzufügen?</translation>
    </message>
    <message>
        <source>Course: %1
Instructor: %2
Date: %3</source>
        <translation>Kurs: %1
Tauchlehrer: %2
Datum: %3</translation>
    </message>
</context>
<context>
    <name>CoursesWorkbook</name>
    <message>
        <source>Date Signed Off</source>
        <translation>Abgezeichnet am</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Email Address</source>
        <translation>E-Mail-Adresse</translation>
    </message>
    <message>
        <source>Telephone</source>
        <translation>Telefon</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>Land</translation>
    </message>
    <message>
        <source>Agency</source>
        <translation>Verband</translation>
    </message>
    <message>
        <source>Course</source>
        <translation>Kurs</translation>
    </message>
    <message>
        <source>Instructor</source>
        <translation>Tauchlehrer</translation>
    </message>
    <message>
        <source>Agency No</source>
        <translation>Verbandsnummer</translation>
    </message>
    <message>
        <source>Courses From: %1 To: %2</source>
        <translation>Kurse vom %1 bis %2</translation>
    </message>
</context>
<context>
    <name>EmailExport</name>
    <message>
        <source>Export Email List</source>
        <translation>E-Mail-Liste exportieren</translation>
    </message>
    <message>
        <source>Text Files (*.txt)|*.txt</source>
        <translation>Textdateien (*.txt)|*.txt</translation>
    </message>
    <message>
        <source>The e-mail list could not be written to %1: %2</source>
        <translation>Die E-Mail-Liste konnte nicht nach %1 geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Emails successfully exported to %1</source>
        <translation>E-Mail-Adressen wurden erfolgreich nach %1 exportiert</translation>
    </message>
    <message>
        <source>Exporting the e-mail list...</source>
        <translation>Die E-Mail-Liste wird exportiert...</translation>
    </message>
</context>
<context>
    <name>FieldFileTransfer</name>
    <message>
        <source>The file "%1" is larger than %2 MB, the largest photo that can be stored. Please choose a smaller picture.</source>
        <translation>Die Datei „%1“ ist größer als %2 MB, das größte Foto, das gespeichert werden kann. Bitte wählen Sie ein kleineres Bild.</translation>
    </message>
    <message>
        <source>The file "%1" was not found.</source>
        <translation>Die Datei „%1“ wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>The file "%1" could not be read: %2</source>
        <translation>Die Datei „%1“ konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>The file "%1" is empty. Please choose a picture file.</source>
        <translation>Die Datei „%1“ ist leer. Bitte wählen Sie eine Bilddatei.</translation>
    </message>
    <message>
        <source>The file "%1" could not be written: %2</source>
        <translation>Die Datei „%1“ konnte nicht geschrieben werden: %2</translation>
    </message>
</context>
<context>
    <name>FileChoice</name>
    <message>
        <source>The file "%1" already exists. Do you want to replace it?</source>
        <translation>Die Datei „%1“ existiert bereits. Möchten Sie sie ersetzen?</translation>
    </message>
    <message>
        <source>You cannot overwrite the program's database, please choose another filename</source>
        <translation>Die Datenbank des Programms kann nicht überschrieben werden, bitte wählen Sie einen anderen Dateinamen</translation>
    </message>
</context>
<context>
    <name>FileReplace</name>
    <message>
        <source>the name leads to the program's records file, which cannot be written over. Nothing was written.</source>
        <translation>der Name führt zur Datendatei des Programms, die nicht überschrieben werden kann. Es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>the name was replaced by a link while the file was being written. Nothing was written.</source>
        <translation>der Name wurde während des Schreibens durch eine Verknüpfung ersetzt. Es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>the file being written was moved or removed by someone else. Nothing was written.</source>
        <translation>die Datei wurde während des Schreibens von jemand anderem verschoben oder entfernt. Es wurde nichts geschrieben.</translation>
    </message>
</context>
<context>
    <name>Guard</name>
    <message>
        <source>Error %1: %2</source>
        <translation>Fehler %1: %2</translation>
    </message>
    <message>
        <source>Error 7: Out of memory.</source>
        <translation>Fehler 7: Nicht genügend Arbeitsspeicher.</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>Fehler: %1</translation>
    </message>
</context>
<context>
    <name>HelpPage</name>
    <message>
        <source>Error 429: No web browser could be started to show the help page.

The help page is %1</source>
        <translation>Fehler 429: Es konnte kein Webbrowser gestartet werden, um die Hilfeseite anzuzeigen.

Die Hilfeseite liegt unter %1</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Total number of students in database: %1 </source>
        <translation>Anzahl der Schüler in der Datenbank: %1 </translation>
    </message>
    <message>
        <source>Are you sure you wish to quit the program?</source>
        <translation>Möchten Sie das Programm wirklich beenden?</translation>
    </message>
    <message>
        <source>Quit Program?</source>
        <translation>Programm beenden?</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Backup Database</source>
        <translation>Datenbank &amp;sichern</translation>
    </message>
    <message>
        <source>&amp;Restore Backup</source>
        <translation>Sicherung &amp;wiederherstellen</translation>
    </message>
    <message>
        <source>&amp;Import Students…</source>
        <translation>Schüler &amp;importieren…</translation>
    </message>
    <message>
        <source>&amp;Set Background Image</source>
        <translation>&amp;Hintergrundbild festlegen</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Search Students</source>
        <translation>Schüler &amp;suchen</translation>
    </message>
    <message>
        <source>View/Edit &amp;Instructors</source>
        <translation>&amp;Tauchlehrer anzeigen/bearbeiten</translation>
    </message>
    <message>
        <source>View/Edit &amp;Courses</source>
        <translation>&amp;Kurse anzeigen/bearbeiten</translation>
    </message>
    <message>
        <source>View/Edit &amp;Agencies</source>
        <translation>&amp;Verbände anzeigen/bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>Hin&amp;zufügen</translation>
    </message>
    <message>
        <source>Add &amp;New Student</source>
        <translation>&amp;Neuen Schüler hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Reports</source>
        <translation>&amp;Berichte</translation>
    </message>
    <message>
        <source>&amp;List Courses Completed</source>
        <translation>&amp;Abgeschlossene Kurse auflisten</translation>
    </message>
    <message>
        <source>Export &amp;Email List</source>
        <translation>&amp;E-Mail-Liste exportieren</translation>
    </message>
    <message>
        <source>Export &amp;All Records…</source>
        <translation>Alle &amp;Daten exportieren…</translation>
    </message>
    <message>
        <source>&amp;Window</source>
        <translation>&amp;Fenster</translation>
    </message>
    <message>
        <source>&amp;Cascade</source>
        <translation>Ü&amp;berlappend</translation>
    </message>
    <message>
        <source>&amp;Tile</source>
        <translation>&amp;Nebeneinander</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Ü&amp;ber</translation>
    </message>
    <message>
        <source>&amp;%1 %2</source>
        <extracomment>An entry of the Window menu: its number (the access key), then the window&apos;s title.</extracomment>
        <translation>&amp;%1 %2</translation>
    </message>
    <message>
        <source>The form &quot;%1&quot; has changes that have not been saved.</source>
        <translation>Das Formular „%1“ enthält Änderungen, die nicht gespeichert wurden.</translation>
    </message>
    <message>
        <source>Do you want to save them before the program ends?</source>
        <translation>Möchten Sie sie speichern, bevor das Programm beendet wird?</translation>
    </message>
</context>
<context>
    <name>MonthNames</name>
    <message>
        <source>January</source>
        <translation>Januar</translation>
    </message>
    <message>
        <source>February</source>
        <translation>Februar</translation>
    </message>
    <message>
        <source>March</source>
        <translation>März</translation>
    </message>
    <message>
        <source>April</source>
        <translation>April</translation>
    </message>
    <message>
        <source>May</source>
        <translation>Mai</translation>
    </message>
    <message>
        <source>June</source>
        <translation>Juni</translation>
    </message>
    <message>
        <source>July</source>
        <translation>Juli</translation>
    </message>
    <message>
        <source>August</source>
        <translation>August</translation>
    </message>
    <message>
        <source>September</source>
        <translation>September</translation>
    </message>
    <message>
        <source>October</source>
        <translation>Oktober</translation>
    </message>
    <message>
        <source>November</source>
        <translation>November</translation>
    </message>
    <message>
        <source>December</source>
        <translation>Dezember</translation>
    </message>
</context>
<context>
    <name>ProgressTask</name>
    <message>
        <source>Please wait until the task that is running has finished.</source>
        <translation>Bitte warten Sie, bis die laufende Aufgabe beendet ist.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation>Wird abgebrochen...</translation>
    </message>
</context>
<context>
    <name>Reference</name>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Agency:</source>
        <translation>Verband:</translation>
    </message>
    <message>
        <source>Agencies</source>
        <translation>Verbände</translation>
    </message>
    <message>
        <source>Agency Name</source>
        <translation>Name des Verbands</translation>
    </message>
    <message>
        <source>Edit Agency</source>
        <translation>Verband bearbeiten</translation>
    </message>
    <message>
        <source>Add New Agency</source>
        <translation>Neuen Verband hinzufügen</translation>
    </message>
    <message>
        <source>Instructors or courses are using this agency, you cannot delete this agency as it will break database integrety!</source>
        <translation>Tauchlehrer oder Kurse gehören zu diesem Verband. Er kann nicht gelöscht werden, weil sonst die Daten nicht mehr zusammenpassen!</translation>
    </message>
    <message>
        <source>Are you sure you wish to delete the selected agency?</source>
        <translation>Möchten Sie den gewählten Verband wirklich löschen?</translation>
    </message>
    <message>
        <source>Delete Agency?</source>
        <translation>Verband löschen?</translation>
    </message>
    <message>
        <source>Courses</source>
        <translation>Kurse</translation>
    </message>
    <message>
        <source>Course Name</source>
        <translation>Kursname</translation>
    </message>
    <message>
        <source>Agency</source>
        <translation>Verband</translation>
    </message>
    <message>
        <source>Agency ID</source>
        <translation>Verbandsnummer (intern)</translation>
    </message>
    <message>
        <source>Edit Course</source>
        <translation>Kurs bearbeiten</translation>
    </message>
    <message>
        <source>Add New Course</source>
        <translation>Neuen Kurs hinzufügen</translation>
    </message>
    <message>
        <source>Students have completed this course, you cannot delete this course as it will break database integrety!</source>
        <translation>Schüler haben diesen Kurs abgeschlossen. Er kann nicht gelöscht werden, weil sonst die Daten nicht mehr zusammenpassen!</translation>
    </message>
    <message>
        <source>Are you sure you wish to delete the selected course?</source>
        <translation>Möchten Sie den gewählten Kurs wirklich löschen?</translation>
    </message>
    <message>
        <source>Delete Course?</source>
        <translation>Kurs löschen?</translation>
    </message>
    <message>
        <source>Instructors</source>
        <translation>Tauchlehrer</translation>
    </message>
    <message>
        <source>Instructor</source>
        <translation>Tauchlehrer</translation>
    </message>
    <message>
        <source>Agency Number</source>
        <translation>Verbandsnummer</translation>
    </message>
    <message>
        <source>Edit Instructor</source>
        <translation>Tauchlehrer bearbeiten</translation>
    </message>
    <message>
        <source>Add New Instructor</source>
        <translation>Neuen Tauchlehrer hinzufügen</translation>
    </message>
    <message>
        <source>Agency No.:</source>
        <translation>Verbandsnr.:</translation>
    </message>
    <message>
        <source>This Instructor has students who have completed courses under them, you cannot delete this instructor!</source>
        <translation>Bei diesem Tauchlehrer haben Schüler Kurse abgeschlossen. Er kann nicht gelöscht werden!</translation>
    </message>
    <message>
        <source>Are you sure you wish to delete the selected instructor?</source>
        <translation>Möchten Sie den gewählten Tauchlehrer wirklich löschen?</translation>
    </message>
    <message>
        <source>Delete Instructor?</source>
        <translation>Tauchlehrer löschen?</translation>
    </message>
    <message>
        <source>Please add an agency first.</source>
        <translation>Bitte legen Sie zuerst einen Verband an.</translation>
    </message>
    <message>
        <source>Please choose an agency.</source>
        <translation>Bitte wählen Sie einen Verband.</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>The agency %1 no longer exists. Choose another.</source>
        <translation>Den Verband %1 gibt es nicht mehr. Bitte wählen Sie einen anderen.</translation>
    </message>
    <message>
        <source>This agency was changed by another copy of Ambrix since you opened it. Nothing was saved.

Reload it as it is now? The changes made in this window will be lost.</source>
        <translation>Dieser Verband wurde seit dem Öffnen von einem anderen laufenden Ambrix geändert. Es wurde nichts gespeichert.

Ihn im jetzigen Stand neu laden? Die Änderungen in diesem Fenster gehen dabei verloren.</translation>
    </message>
    <message>
        <source>This agency is no longer in the records file: it was deleted after you opened it, perhaps by another copy of Ambrix. Nothing was saved.</source>
        <translation>Diesen Verband gibt es in der Datendatei nicht mehr: Er wurde nach dem Öffnen gelöscht, vielleicht von einem anderen laufenden Ambrix. Es wurde nichts gespeichert.</translation>
    </message>
    <message>
        <source>This agency is no longer in the records file: it was deleted after the list was shown, perhaps by another copy of Ambrix. The list now shows the agencies as they are.</source>
        <translation>Diesen Verband gibt es in der Datendatei nicht mehr: Er wurde gelöscht, nachdem die Liste angezeigt wurde, vielleicht von einem anderen laufenden Ambrix. Die Liste zeigt die Verbände jetzt im aktuellen Stand.</translation>
    </message>
    <message>
        <source>This course was changed by another copy of Ambrix since you opened it. Nothing was saved.

Reload it as it is now? The changes made in this window will be lost.</source>
        <translation>Dieser Kurs wurde seit dem Öffnen von einem anderen laufenden Ambrix geändert. Es wurde nichts gespeichert.

Ihn im jetzigen Stand neu laden? Die Änderungen in diesem Fenster gehen dabei verloren.</translation>
    </message>
    <message>
        <source>This course is no longer in the records file: it was deleted after you opened it, perhaps by another copy of Ambrix. Nothing was saved.</source>
        <translation>Diesen Kurs gibt es in der Datendatei nicht mehr: Er wurde nach dem Öffnen gelöscht, vielleicht von einem anderen laufenden Ambrix. Es wurde nichts gespeichert.</translation>
    </message>
    <message>
        <source>This course is no longer in the records file: it was deleted after the list was shown, perhaps by another copy of Ambrix. The list now shows the courses as they are.</source>
        <translation>Diesen Kurs gibt es in der Datendatei nicht mehr: Er wurde gelöscht, nachdem die Liste angezeigt wurde, vielleicht von einem anderen laufenden Ambrix. Die Liste zeigt die Kurse jetzt im aktuellen Stand.</translation>
    </message>
    <message>
        <source>This instructor was changed by another copy of Ambrix since you opened it. Nothing was saved.

Reload it as it is now? The changes made in this window will be lost.</source>
        <translation>Dieser Tauchlehrer wurde seit dem Öffnen von einem anderen laufenden Ambrix geändert. Es wurde nichts gespeichert.

Ihn im jetzigen Stand neu laden? Die Änderungen in diesem Fenster gehen dabei verloren.</translation>
    </message>
    <message>
        <source>This instructor is no longer in the records file: it was deleted after you opened it, perhaps by another copy of Ambrix. Nothing was saved.</source>
        <translation>Diesen Tauchlehrer gibt es in der Datendatei nicht mehr: Er wurde nach dem Öffnen gelöscht, vielleicht von einem anderen laufenden Ambrix. Es wurde nichts gespeichert.</translation>
    </message>
    <message>
        <source>This instructor is no longer in the records file: it was deleted after the list was shown, perhaps by another copy of Ambrix. The list now shows the instructors as they are.</source>
        <translation>Diesen Tauchlehrer gibt es in der Datendatei nicht mehr: Er wurde gelöscht, nachdem die Liste angezeigt wurde, vielleicht von einem anderen laufenden Ambrix. Die Liste zeigt die Tauchlehrer jetzt im aktuellen Stand.</translation>
    </message>
</context>
<context>
    <name>StoreError</name>
    <message>
        <source>Could not open the records file "%1".</source>
        <translation>Die Datendatei „%1“ konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>The records file is busy: another program is using it. Please try again in a moment.</source>
        <translation>Die Datendatei ist belegt: Ein anderes Programm verwendet sie. Bitte versuchen Sie es gleich noch einmal.</translation>
    </message>
    <message>
        <source>The file "%1" cannot be changed: you may not write to it or to its folder. Nothing was changed.</source>
        <translation>Die Datei „%1“ kann nicht geändert werden: Sie dürfen weder sie noch ihren Ordner beschreiben. Es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>Data type conversion error.</source>
        <translation>Fehler bei der Umwandlung des Datentyps.</translation>
    </message>
    <message>
        <source>The records file was not brought up to date, because its copy "%1" could not be written: %2 Nothing was changed.</source>
        <translation>Die Datendatei wurde nicht auf den neuesten Stand gebracht, weil ihre Kopie „%1“ nicht geschrieben werden konnte: %2 Es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>The file "%1" already exists.</source>
        <translation>Die Datei „%1“ existiert bereits.</translation>
    </message>
    <message>
        <source>Could not create the records file "%1": %2</source>
        <translation>Die Datendatei „%1“ konnte nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>The folder "%1" for the records cannot be used: %2.</source>
        <translation>Der Ordner „%1“ für die Daten kann nicht verwendet werden: %2.</translation>
    </message>
    <message>
        <source>The records file "%1" was written by a newer version of Ambrix (file version %2; this program knows versions up to %3). It was left unchanged; please use the newer program.</source>
        <translation>Die Datendatei „%1“ wurde von einer neueren Version von Ambrix geschrieben (Dateiversion %2; dieses Programm kennt Versionen bis %3). Sie wurde nicht verändert; bitte verwenden Sie das neuere Programm.</translation>
    </message>
    <message>
        <source>The file "%1" is not an Ambrix records file: it carries no version. It was left unchanged.</source>
        <translation>Die Datei „%1“ ist keine Datendatei von Ambrix: Sie trägt keine Version. Sie wurde nicht verändert.</translation>
    </message>
    <message>
        <source>The records file "%1" is at version %2, which this program cannot bring up to date. It was left unchanged.</source>
        <translation>Die Datendatei „%1“ hat die Version %2, die dieses Programm nicht auf den neuesten Stand bringen kann. Sie wurde nicht verändert.</translation>
    </message>
    <message>
        <source>The student with ID %1 is no longer in the records file.</source>
        <translation>Den Schüler mit der Nummer %1 gibt es in der Datendatei nicht mehr.</translation>
    </message>
    <message>
        <source>The backup "%1" could not be read: %2</source>
        <translation>Die Sicherung „%1“ konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>The backup "%1" could not be written: %2</source>
        <translation>Die Sicherung „%1“ konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>The records cannot be restored: you may not write to the folder "%1". Nothing was changed.</source>
        <translation>Die Daten können nicht wiederhergestellt werden: Sie dürfen den Ordner „%1“ nicht beschreiben. Es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>The records cannot be restored into the folder "%1": %2. Nothing was changed.</source>
        <translation>Die Daten können nicht im Ordner „%1“ wiederhergestellt werden: %2. Es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>The backup "%1" was written by a newer version of Ambrix (file version %2; this program knows versions up to %3). Please restore it with the newer program. Nothing was changed.</source>
        <translation>Die Sicherung „%1“ wurde von einer neueren Version von Ambrix geschrieben (Dateiversion %2; dieses Programm kennt Versionen bis %3). Bitte stellen Sie sie mit dem neueren Programm wieder her. Es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>The file "%1" could not be removed.</source>
        <translation>Die Datei „%1“ konnte nicht entfernt werden.</translation>
    </message>
    <message>
        <source>The records file "%1" could not be replaced: %2</source>
        <translation>Die Datendatei „%1“ konnte nicht ersetzt werden: %2</translation>
    </message>
    <message>
        <source>"%1" is not an Ambrix backup.</source>
        <translation>„%1“ ist keine Ambrix-Sicherung.</translation>
    </message>
    <message>
        <source>The records file holds %1 in the field %2, where an ID from 1 to %3 belongs. The file may have been changed by another program: please restore a backup, or correct the file with another tool.</source>
        <translation>Die Datendatei enthält %1 im Feld %2, wo eine Nummer von 1 bis %3 stehen muss. Die Datei wurde vielleicht von einem anderen Programm verändert: Bitte spielen Sie eine Sicherung zurück oder korrigieren Sie die Datei mit einem anderen Werkzeug.</translation>
    </message>
    <message>
        <source>The records file holds a row without an ID in the field %1. The file may have been changed by another program: please restore a backup, or correct the file with another tool.</source>
        <translation>Die Datendatei enthält eine Zeile ohne Nummer im Feld %1. Die Datei wurde vielleicht von einem anderen Programm verändert: Bitte spielen Sie eine Sicherung zurück oder korrigieren Sie die Datei mit einem anderen Werkzeug.</translation>
    </message>
    <message>
        <source>The records file "%1" cannot be brought up to date safely: the row with ID %3 in the table %2 holds a value in the field %4 that this version of Ambrix cannot use (IDs are whole numbers from 1 to %5, other numbers whole numbers within 32 bits, texts text and the photo bytes). The file was left unchanged and no copy of it was made. Please restore a backup, or correct that row with another tool and open the file again.</source>
        <translation>Die Datendatei „%1“ kann nicht sicher auf den neuen Stand gebracht werden: Die Zeile mit der Nummer %3 in der Tabelle %2 enthält im Feld %4 einen Wert, den diese Version von Ambrix nicht verwenden kann (Nummern sind ganze Zahlen von 1 bis %5, andere Zahlen ganze Zahlen innerhalb von 32 Bit, Texte Text und das Foto Bytes). Die Datei wurde nicht verändert und keine Kopie davon angelegt. Bitte spielen Sie eine Sicherung zurück oder korrigieren Sie diese Zeile mit einem anderen Werkzeug und öffnen Sie die Datei dann erneut.</translation>
    </message>
    <message>
        <source>The records were not restored, because the copy &quot;%1&quot; of the records in use could not be written: %2 Nothing was changed.</source>
        <translation>Die Daten wurden nicht wiederhergestellt, weil die Kopie „%1“ der verwendeten Daten nicht geschrieben werden konnte: %2 Es wurde nichts geändert.</translation>
    </message>
</context>
<context>
    <name>StudentImport</name>
    <message>
        <source>First Name</source>
        <translation>Vorname</translation>
    </message>
    <message>
        <source>Last Name</source>
        <translation>Nachname</translation>
    </message>
    <message>
        <source>Date of Birth</source>
        <translation>Geburtsdatum</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Anschrift</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>Land</translation>
    </message>
    <message>
        <source>Telephone</source>
        <translation>Telefon</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-Mail</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Bemerkungen</translation>
    </message>
    <message>
        <source>Medical</source>
        <translation>Attest</translation>
    </message>
    <message>
        <source>Insurance</source>
        <translation>Versicherung</translation>
    </message>
    <message>
        <source>%1 is empty</source>
        <translation>%1 ist leer</translation>
    </message>
    <message>
        <source>Date of Birth is empty</source>
        <translation>Geburtsdatum ist leer</translation>
    </message>
    <message>
        <source>Date of Birth "%1" is not a real date</source>
        <translation>Geburtsdatum „%1“ ist kein gültiges Datum</translation>
    </message>
    <message>
        <source>Rows of %1 that were not imported:
</source>
        <translation>Zeilen aus %1, die nicht importiert wurden:
</translation>
    </message>
    <message>
        <source>Line %1: %2
</source>
        <translation>Zeile %1: %2
</translation>
    </message>
    <message>
        <source>%1 is longer than %L2 characters</source>
        <translation>%1 ist länger als %L2 Zeichen</translation>
    </message>
    <message>
        <source>%1 holds a line break</source>
        <translation>%1 enthält einen Zeilenumbruch</translation>
    </message>
    <message>
        <source>%1 holds a control character (U+%2)</source>
        <translation>%1 enthält ein Steuerzeichen (U+%2)</translation>
    </message>
</context>
<context>
    <name>StudentPrintout</name>
    <message>
        <source>Page %1 of %2</source>
        <translation>Seite %1 von %2</translation>
    </message>
    <message>
        <source>Course Name</source>
        <translation>Kursname</translation>
    </message>
    <message>
        <source>Instructor</source>
        <translation>Tauchlehrer</translation>
    </message>
    <message>
        <source>Date Started</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Student Diving Record for:</source>
        <translation>Tauchnachweis für:</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Date of Birth</source>
        <translation>Geburtsdatum</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Anschrift</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>Land</translation>
    </message>
    <message>
        <source>Telephone</source>
        <translation>Telefon</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-Mail</translation>
    </message>
    <message>
        <source>Medical</source>
        <translation>Attest</translation>
    </message>
    <message>
        <source>Insurance</source>
        <translation>Versicherung</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Bemerkungen</translation>
    </message>
    <message>
        <source>Courses</source>
        <translation>Kurse</translation>
    </message>
    <message>
        <source>No printer is available. Save the record as a PDF file instead?</source>
        <translation>Es ist kein Drucker verfügbar. Den Nachweis stattdessen als PDF-Datei speichern?</translation>
    </message>
    <message>
        <source>Save Student Record</source>
        <translation>Schülernachweis speichern</translation>
    </message>
    <message>
        <source>PDF Files (*.pdf)|*.pdf</source>
        <translation>PDF-Dateien (*.pdf)|*.pdf</translation>
    </message>
    <message>
        <source>The student record could not be printed on "%1". Please check the printer and try again.</source>
        <translation>Der Schülernachweis konnte nicht auf „%1“ gedruckt werden. Bitte prüfen Sie den Drucker und versuchen Sie es noch einmal.</translation>
    </message>
    <message>
        <source>The student record could not be saved as "%1": %2</source>
        <translation>Der Schülernachweis konnte nicht als „%1“ gespeichert werden: %2</translation>
    </message>
    <message>
        <source>the PDF file could not be written</source>
        <translation>die PDF-Datei konnte nicht geschrieben werden</translation>
    </message>
    <message>
        <source>Student Diving Record for %1</source>
        <translation>Tauchnachweis für %1</translation>
    </message>
    <message>
        <source>The record was saved as %1</source>
        <translation>Der Nachweis wurde als %1 gespeichert</translation>
    </message>
</context>
<context>
    <name>Student_Input</name>
    <message>
        <source>New Student Input</source>
        <translation>Neuen Schüler erfassen</translation>
    </message>
    <message>
        <source>Upload Photo</source>
        <translation>Foto hochladen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>First Name:</source>
        <translation>Vorname:</translation>
    </message>
    <message>
        <source>Last Name:</source>
        <translation>Nachname:</translation>
    </message>
    <message>
        <source>Date of Birth:</source>
        <translation>Geburtsdatum:</translation>
    </message>
    <message>
        <source>Address:</source>
        <translation>Anschrift:</translation>
    </message>
    <message>
        <source>Country:</source>
        <translation>Land:</translation>
    </message>
    <message>
        <source>Telephone:</source>
        <translation>Telefon:</translation>
    </message>
    <message>
        <source>Email:</source>
        <translation>E-Mail:</translation>
    </message>
    <message>
        <source>Medical:</source>
        <translation>Attest:</translation>
    </message>
    <message>
        <source>Insurance:</source>
        <translation>Versicherung:</translation>
    </message>
    <message>
        <source>Comments:</source>
        <translation>Bemerkungen:</translation>
    </message>
    <message>
        <source>Edit Student</source>
        <translation>Schüler bearbeiten</translation>
    </message>
    <message>
        <source>Image files (*.jpg, *.jpeg, *.gif, *.png, *.bmp)|*.jpg;*.jpeg;*.gif;*.png;*.bmp</source>
        <translation>Bilddateien (*.jpg, *.jpeg, *.gif, *.png, *.bmp)|*.jpg;*.jpeg;*.gif;*.png;*.bmp</translation>
    </message>
    <message>
        <source>The file "%1" is not a picture that can be shown. Please choose a JPEG, GIF, PNG or BMP file.</source>
        <translation>Die Datei „%1“ ist kein Bild, das angezeigt werden kann. Bitte wählen Sie eine JPEG-, GIF-, PNG- oder BMP-Datei.</translation>
    </message>
    <message>
        <source>You have entered an incorrect date!</source>
        <translation>Sie haben ein ungültiges Datum eingegeben!</translation>
    </message>
    <message>
        <source>Please complete all fields and try again!</source>
        <translation>Bitte füllen Sie alle Felder aus und versuchen Sie es noch einmal!</translation>
    </message>
    <message>
        <source>This card was changed by another copy of Ambrix since you opened it. Nothing was saved.

Reload the card as it is now? The changes made in this form will be lost.</source>
        <translation>Diese Karte wurde seit dem Öffnen von einem anderen laufenden Ambrix geändert. Es wurde nichts gespeichert.

Die Karte im jetzigen Stand neu laden? Die Änderungen in diesem Formular gehen dabei verloren.</translation>
    </message>
    <message>
        <source>A student with this name and date of birth already exists. Save a new card anyway?</source>
        <translation>Einen Schüler mit diesem Namen und Geburtsdatum gibt es bereits. Trotzdem eine neue Karte speichern?</translation>
    </message>
    <message>
        <source>Are you sure you wish to cancel editing student?</source>
        <translation>Möchten Sie das Bearbeiten des Schülers wirklich abbrechen?</translation>
    </message>
    <message>
        <source>Cancel Edit?</source>
        <translation>Bearbeiten abbrechen?</translation>
    </message>
    <message>
        <source>Are you sure you wish to cancel new student input?</source>
        <translation>Möchten Sie die Erfassung des neuen Schülers wirklich abbrechen?</translation>
    </message>
    <message>
        <source>Cancel Input?</source>
        <translation>Erfassung abbrechen?</translation>
    </message>
</context>
<context>
    <name>Student_Search</name>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>First Name</source>
        <translation>Vorname</translation>
    </message>
    <message>
        <source>Last Name</source>
        <translation>Nachname</translation>
    </message>
    <message>
        <source>View Selected Student's Details</source>
        <translation>Angaben zum gewählten Schüler anzeigen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Date of Birth</source>
        <translation>Geburtsdatum</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>Land</translation>
    </message>
    <message>
        <source>No students found</source>
        <translation>Keine Schüler gefunden</translation>
    </message>
    <message>
        <source>1 student</source>
        <translation>1 Schüler</translation>
    </message>
    <message numerus="yes">
        <source>%n students</source>
        <translation>
            <numerusform>%n Schüler</numerusform>
            <numerusform>%n Schüler</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Student_view</name>
    <message>
        <source>No Comments
</source>
        <translation>Keine Bemerkungen
</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Viewing Details for %1</source>
        <translation>Angaben zu %1</translation>
    </message>
    <message>
        <source>Edit Student Courses</source>
        <translation>Kurse des Schülers bearbeiten</translation>
    </message>
    <message>
        <source>Edit Student Details</source>
        <translation>Angaben zum Schüler bearbeiten</translation>
    </message>
    <message>
        <source>Delete Student</source>
        <translation>Schüler löschen</translation>
    </message>
    <message>
        <source>Print Details</source>
        <translation>Angaben drucken</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>First Name:</source>
        <translation>Vorname:</translation>
    </message>
    <message>
        <source>Last Name:</source>
        <translation>Nachname:</translation>
    </message>
    <message>
        <source>Date of Birth:</source>
        <translation>Geburtsdatum:</translation>
    </message>
    <message>
        <source>Address:</source>
        <translation>Anschrift:</translation>
    </message>
    <message>
        <source>Country:</source>
        <translation>Land:</translation>
    </message>
    <message>
        <source>Telephone:</source>
        <translation>Telefon:</translation>
    </message>
    <message>
        <source>Email:</source>
        <translation>E-Mail:</translation>
    </message>
    <message>
        <source>Medical:</source>
        <translation>Attest:</translation>
    </message>
    <message>
        <source>Insurance:</source>
        <translation>Versicherung:</translation>
    </message>
    <message>
        <source>Comments:</source>
        <translation>Bemerkungen:</translation>
    </message>
    <message>
        <source>Are you sure you wish to delete the student %1?</source>
        <translation>Möchten Sie den Schüler %1 wirklich löschen?</translation>
    </message>
    <message>
        <source>Delete Student %1?</source>
        <translation>Schüler %1 löschen?</translation>
    </message>
    <message>
        <source>The card of %1 was changed by another copy of Ambrix since it was shown here. Nothing was deleted.

The card now shows as it is; delete it again if you still wish to.</source>
        <translation>Die Karte von %1 wurde von einem anderen laufenden Ambrix geändert, seit sie hier angezeigt wurde. Es wurde nichts gelöscht.

Die Karte zeigt jetzt den aktuellen Stand; löschen Sie sie erneut, wenn Sie es weiterhin möchten.</translation>
    </message>
    <message>
        <source>The student %1 was already deleted after the card was shown here, perhaps by another copy of Ambrix. Nothing more was deleted.</source>
        <translation>Der Schüler %1 wurde bereits gelöscht, nachdem die Karte hier angezeigt wurde, vielleicht von einem anderen laufenden Ambrix. Es wurde nichts weiter gelöscht.</translation>
    </message>
    <message>
        <source>This card has no course sign-offs.</source>
        <translation>Zu dieser Karte gibt es keine abgezeichneten Kurse.</translation>
    </message>
    <message>
        <source>1 course sign-off will be deleted with this card.</source>
        <translation>1 abgezeichneter Kurs wird mit dieser Karte gelöscht.</translation>
    </message>
    <message numerus="yes">
        <source>%n course sign-offs will be deleted with this card.</source>
        <translation>
            <numerusform>%n abgezeichneter Kurs wird mit dieser Karte gelöscht.</numerusform>
            <numerusform>%n abgezeichnete Kurse werden mit dieser Karte gelöscht.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>WorkbookExport</name>
    <message>
        <source>Excel could not be started on this computer</source>
        <translation>Excel konnte auf diesem Computer nicht gestartet werden</translation>
    </message>
    <message>
        <source>Error saving, please make sure you do not have the file open!</source>
        <translation>Fehler beim Speichern, bitte stellen Sie sicher, dass die Datei nicht geöffnet ist!</translation>
    </message>
    <message>
        <source>The workbook could not be saved as "%1": %2</source>
        <translation>Die Arbeitsmappe konnte nicht als „%1“ gespeichert werden: %2</translation>
    </message>
</context>
<context>
    <name>frmAbout</name>
    <message>
        <source>Click -&gt;</source>
        <translation>Klicken -&gt;</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&amp;System Info...</source>
        <translation>&amp;Systeminformationen...</translation>
    </message>
    <message>
        <source>About %1</source>
        <translation>Über %1</translation>
    </message>
    <message>
        <source>Version %1.%2.%3</source>
        <translation>Version %1.%2.%3</translation>
    </message>
    <message>
        <source>Records file: %1</source>
        <translation>Datendatei: %1</translation>
    </message>
    <message>
        <source>System Information Is Unavailable At This Time</source>
        <translation>Die Systeminformationen sind zurzeit nicht verfügbar</translation>
    </message>
</context>
<context>
    <name>frmCoursesCompleted</name>
    <message>
        <source>Courses Completed</source>
        <translation>Abgeschlossene Kurse</translation>
    </message>
    <message>
        <source>Display From:</source>
        <translation>Anzeigen vom:</translation>
    </message>
    <message>
        <source>Display To:</source>
        <translation>Anzeigen bis:</translation>
    </message>
    <message>
        <source>Export List</source>
        <translation>Liste exportieren</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>All Instructors</source>
        <translation>Alle Tauchlehrer</translation>
    </message>
    <message>
        <source>Excel Files (*.xlsx)|*.xlsx</source>
        <translation>Excel-Dateien (*.xlsx)|*.xlsx</translation>
    </message>
    <message>
        <source>Exporting the courses completed...</source>
        <translation>Die abgeschlossenen Kurse werden exportiert...</translation>
    </message>
    <message>
        <source>Excel report saved successfully</source>
        <translation>Excel-Bericht erfolgreich gespeichert</translation>
    </message>
</context>
<context>
    <name>frmImportStudents</name>
    <message>
        <source>The file "%1" could not be read: %2</source>
        <translation>Die Datei „%1“ konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>The file "%1" holds no students to import: it needs a row of column headings and at least one row below it.</source>
        <translation>Die Datei „%1“ enthält keine Schüler zum Importieren: Sie braucht eine Zeile mit Spaltenüberschriften und mindestens eine Zeile darunter.</translation>
    </message>
    <message>
        <source>The file "%1" is too large to import. Files of up to 1 GiB (uncompressed) are taken.</source>
        <translation>Die Datei „%1“ ist zu groß zum Importieren. Dateien bis 1 GiB (unkomprimiert) werden angenommen.</translation>
    </message>
    <message>
        <source>The file "%1" has more than %L2 rows. Please import it in parts.</source>
        <translation>Die Datei „%1“ hat mehr als %L2 Zeilen. Bitte importieren Sie sie in Teilen.</translation>
    </message>
    <message>
        <source>The file "%1" is not an Excel workbook (.xlsx) that can be read.</source>
        <translation>Die Datei „%1“ ist keine lesbare Excel-Arbeitsmappe (.xlsx).</translation>
    </message>
    <message>
        <source>The workbook "%1" is damaged and cannot be read (%2).</source>
        <translation>Die Arbeitsmappe „%1“ ist beschädigt und kann nicht gelesen werden (%2).</translation>
    </message>
    <message>
        <source>The file "%1" cannot be read: the quoted text that begins on line %2 is never closed.</source>
        <translation>Die Datei „%1“ kann nicht gelesen werden: Der Text in Anführungszeichen, der in Zeile %2 beginnt, wird nie geschlossen.</translation>
    </message>
    <message>
        <source>Column %1</source>
        <translation>Spalte %1</translation>
    </message>
    <message>
        <source>Import Students</source>
        <translation>Schüler importieren</translation>
    </message>
    <message>
        <source>Student lists (*.csv, *.txt, *.xlsx)|*.csv;*.txt;*.xlsx|All Files (*.*)|*.*</source>
        <translation>Schülerlisten (*.csv, *.txt, *.xlsx)|*.csv;*.txt;*.xlsx|Alle Dateien (*.*)|*.*</translation>
    </message>
    <message>
        <source>The program's database cannot be imported, please choose another file</source>
        <translation>Die Datenbank des Programms kann nicht importiert werden, bitte wählen Sie eine andere Datei</translation>
    </message>
    <message>
        <source>Reading the file...</source>
        <translation>Die Datei wird gelesen...</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(keine)</translation>
    </message>
    <message>
        <source>Skip rows that already exist (same names and date of birth)</source>
        <translation>Vorhandene Zeilen überspringen (gleiche Namen und gleiches Geburtsdatum)</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>%1, rows to import: %L2. Choose the column for each field of the student's card; the fields on the left are needed.</source>
        <translation>%1, zu importierende Zeilen: %L2. Wählen Sie für jedes Feld der Schülerkarte die Spalte; die Felder links werden benötigt.</translation>
    </message>
    <message>
        <source>First rows of the file:</source>
        <translation>Erste Zeilen der Datei:</translation>
    </message>
    <message>
        <source>Please choose the column for: %1.</source>
        <translation>Bitte wählen Sie die Spalte für: %1.</translation>
    </message>
    <message>
        <source>Importing students...</source>
        <translation>Schüler werden importiert...</translation>
    </message>
    <message>
        <source>Students added: %L1
Skipped because they already exist: %L2
Rejected: %L3</source>
        <translation>Hinzugefügte Schüler: %L1
Übersprungen, weil schon vorhanden: %L2
Abgelehnt: %L3</translation>
    </message>
    <message>
        <source>%1

Save a list of the rejected rows, with their line numbers and reasons?</source>
        <translation>%1

Eine Liste der abgelehnten Zeilen mit ihren Zeilennummern und Gründen speichern?</translation>
    </message>
    <message>
        <source>Save Rejected Rows</source>
        <translation>Abgelehnte Zeilen speichern</translation>
    </message>
    <message>
        <source>Text Files (*.txt)|*.txt</source>
        <translation>Textdateien (*.txt)|*.txt</translation>
    </message>
    <message>
        <source>The list could not be written to "%1": %2</source>
        <translation>Die Liste konnte nicht nach „%1“ geschrieben werden: %2</translation>
    </message>
    <message>
        <source>The file "%1" cannot be read: line %2 has more than %L3 columns, the most a worksheet holds.</source>
        <translation>Die Datei „%1“ kann nicht gelesen werden: Zeile %2 hat mehr als %L3 Spalten; so viele fasst ein Arbeitsblatt höchstens.</translation>
    </message>
    <message>
        <source>%1 (joined)</source>
        <translation>%1 (zusammengesetzt)</translation>
    </message>
    <message>
        <source>line break</source>
        <translation>Zeilenumbruch</translation>
    </message>
    <message>
        <source>space</source>
        <translation>Leerzeichen</translation>
    </message>
    <message>
        <source>Add another column to %1</source>
        <translation>Weitere Spalte zu %1 hinzufügen</translation>
    </message>
    <message>
        <source>What comes between the text before and this column's text</source>
        <translation>Was zwischen dem Text davor und dem Text dieser Spalte steht</translation>
    </message>
    <message>
        <source>Remove this column from %1</source>
        <translation>Diese Spalte aus %1 entfernen</translation>
    </message>
    <message>
        <source>"%1"</source>
        <translation>„%1“</translation>
    </message>
    <message>
        <source>Columns of the file that were not imported: %1.</source>
        <translation>Spalten der Datei, die nicht importiert wurden: %1.</translation>
    </message>
    <message>
        <source>%L1 columns of the file were not imported; the first of them: %2.</source>
        <translation>%L1 Spalten der Datei wurden nicht importiert; die ersten davon: %2.</translation>
    </message>
</context>
<context>
    <name>frmSplash</name>
    <message>
        <source>Version 1.02</source>
        <translation>Version 1.02</translation>
    </message>
    <message>
        <source>Click to continue......</source>
        <translation>Zum Fortfahren klicken......</translation>
    </message>
</context>
<context>
    <name>frmSysInfo</name>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>System Information</source>
        <translation>Systeminformationen</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 Bytes</translation>
    </message>
    <message>
        <source>not found</source>
        <translation>nicht gefunden</translation>
    </message>
    <message>
        <source>Ambrix: version %1</source>
        <translation>Ambrix: Version %1</translation>
    </message>
    <message>
        <source>Operating system: %1 (%2 %3, %4)</source>
        <translation>Betriebssystem: %1 (%2 %3, %4)</translation>
    </message>
    <message>
        <source>Qt: %1 (built with %2)</source>
        <translation>Qt: %1 (erstellt mit %2)</translation>
    </message>
    <message>
        <source>SQLite: %1</source>
        <translation>SQLite: %1</translation>
    </message>
    <message>
        <source>libxlsxwriter: %1</source>
        <translation>libxlsxwriter: %1</translation>
    </message>
    <message>
        <source>Records file: %1</source>
        <translation>Datendatei: %1</translation>
    </message>
    <message>
        <source>Records file size: %1</source>
        <translation>Größe der Datendatei: %1</translation>
    </message>
    <message>
        <source>Settings file: %1</source>
        <translation>Einstellungsdatei: %1</translation>
    </message>
    <message>
        <source>Help page: %1</source>
        <translation>Hilfeseite: %1</translation>
    </message>
    <message>
        <source>Language: %1</source>
        <translation>Sprache: %1</translation>
    </message>
</context>
</TS>
