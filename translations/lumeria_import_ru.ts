<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Import</name>
    <message>
        <source>%1: this folder was not made by an import and is in the way of one; move or rename it</source>
        <translation>%1: эту папку создал не импорт, и она мешает импорту; перенесите или переименуйте её</translation>
    </message>
    <message>
        <source>%1: this folder was not made by an import and is left as it is</source>
        <translation>%1: эту папку создал не импорт, она оставлена как есть</translation>
    </message>
    <message>
        <source>cannot put the books of an unfinished import back</source>
        <translation>не удаётся вернуть на место книги незавершённого импорта</translation>
    </message>
    <message>
        <source>cannot create the folder</source>
        <translation>не удаётся создать папку</translation>
    </message>
    <message>
        <source>cannot put the new books in place</source>
        <translation>не удаётся поставить новые книги на место</translation>
    </message>
    <message>
        <source>cannot move the old books aside</source>
        <translation>не удаётся отодвинуть старые книги</translation>
    </message>
    <message>
        <source>%1: cannot put the new books in place: %2; the old books are in %3, and are put back by the reader's next start or the next import</source>
        <translation>%1: не удаётся поставить новые книги на место: %2; старые книги находятся в %3 и вернутся на место при следующем запуске программы или следующем импорте</translation>
    </message>
    <message>
        <source>cannot create</source>
        <translation>не удаётся создать</translation>
    </message>
    <message>
        <source>cannot write</source>
        <translation>не удаётся записать</translation>
    </message>
    <message>
        <source>cannot save to the disk</source>
        <translation>не удаётся сохранить на диск</translation>
    </message>
    <message>
        <source>cannot open the folder to save it</source>
        <translation>не удаётся открыть папку, чтобы сохранить её</translation>
    </message>
    <message>
        <source>cannot save the folder to the disk</source>
        <translation>не удаётся сохранить папку на диск</translation>
    </message>
    <message>
        <source>%1 (the new books are in place)</source>
        <translation>%1 (новые книги на месте)</translation>
    </message>
    <message>
        <source>%1: not a book file; move it out of the books folder</source>
        <translation>%1: это не файл книги; уберите его из папки книг</translation>
    </message>
    <message>
        <source>cannot read the link</source>
        <translation>не удаётся прочитать ссылку</translation>
    </message>
    <message>
        <source>cannot carry the link over</source>
        <translation>не удаётся перенести ссылку</translation>
    </message>
    <message>
        <source>cannot carry the file over</source>
        <translation>не удаётся перенести файл</translation>
    </message>
    <message>
        <source>%1: neither a file, a folder nor a link; move it out of the books folder</source>
        <translation>%1: не файл, не папка и не ссылка; уберите это из папки книг</translation>
    </message>
    <message>
        <source>cannot list the folder</source>
        <translation>не удаётся прочитать содержимое папки</translation>
    </message>
    <message>
        <source>%1: cannot read</source>
        <translation>%1: не удаётся прочитать</translation>
    </message>
    <message>
        <source>cannot remove</source>
        <translation>не удаётся удалить</translation>
    </message>
    <message>
        <source>%1 (the new books are in place; what is left of the old ones goes at the next import)</source>
        <translation>%1 (новые книги на месте; остатки старых будут удалены при следующем импорте)</translation>
    </message>
    <message>
        <source>%1: no text for book %2</source>
        <translation>%1: нет текста книги %2</translation>
    </message>
    <message>
        <source>%1: not a folder</source>
        <translation>%1: это не папка</translation>
    </message>
    <message>
        <source>%1: the books folder is read-only; make it writable, or import into another folder</source>
        <translation>%1: папка книг доступна только для чтения; разрешите запись в неё или импортируйте в другую папку</translation>
    </message>
    <message>
        <source>%1: cannot create the folder</source>
        <translation>%1: не удаётся создать папку</translation>
    </message>
    <message>
        <source>Writing %1 book files into %2</source>
        <translation>Запись файлов книг (%1) в папку %2</translation>
    </message>
    <message>
        <source>%1: another import is writing into this folder</source>
        <translation>%1: в эту папку уже пишет другой импорт</translation>
    </message>
    <message>
        <source>%1: %2 (%3): the book appears a second time (first in %4 as "%5")</source>
        <translation>%1: %2 (%3): книга встречается второй раз (первый раз в %4 как «%5»)</translation>
    </message>
    <message>
        <source>%1: %2 %3: chapter %3 repeats</source>
        <translation>%1: %2 %3: глава %3 повторяется</translation>
    </message>
    <message>
        <source>%1: %2 %3: chapter %3 comes after chapter %4</source>
        <translation>%1: %2 %3: глава %3 идёт после главы %4</translation>
    </message>
    <message>
        <source>%1: %2 %3: a book has at most %4 chapters</source>
        <translation>%1: %2 %3: в книге не больше %4 глав</translation>
    </message>
    <message>
        <source>%1: %2 %3: chapter missing, written as an empty chapter</source>
        <translation>%1: %2 %3: главы нет, записана пустая глава</translation>
    </message>
    <message>
        <source>%1: %2: verse %3 repeats</source>
        <translation>%1: %2: стих %3 повторяется</translation>
    </message>
    <message>
        <source>%1: %2: verse %3 comes after verse %4</source>
        <translation>%1: %2: стих %3 идёт после стиха %4</translation>
    </message>
    <message>
        <source>%1: %2: verse number out of range (1..%3)</source>
        <translation>%1: %2: номер стиха вне границ (1..%3)</translation>
    </message>
    <message>
        <source>%1: %2: verse %3 missing, written as a blank line</source>
        <translation>%1: %2: стиха %3 нет, записана пустая строка</translation>
    </message>
    <message>
        <source>%1: %2: verses %3-%4 missing, written as blank lines</source>
        <translation>%1: %2: стихов %3-%4 нет, записаны пустые строки</translation>
    </message>
    <message>
        <source>%1: %2: empty verse, written as a blank line</source>
        <translation>%1: %2: пустой стих, записана пустая строка</translation>
    </message>
    <message>
        <source>%1: %2: the verse is %3 bytes long, over the limit of %4 bytes</source>
        <translation>%1: %2: длина стиха %3 байт, больше предела в %4 байт</translation>
    </message>
    <message>
        <source>%1: %2: the book file would be larger than %3 bytes, the limit for a book</source>
        <translation>%1: %2: файл книги был бы больше %3 байт, предела для книги</translation>
    </message>
    <message>
        <source>%1: %2 %3:%4-%5: bridged verses: the text goes to verse %4, the rest are left blank</source>
        <translation>%1: %2 %3:%4-%5: объединённые стихи: текст отдан стиху %4, остальные оставлены пустыми</translation>
    </message>
    <message>
        <source>%1: %2: the book has no chapters</source>
        <translation>%1: %2: в книге нет глав</translation>
    </message>
    <message>
        <source>%1 %2: %3 chapters, %4 verses (%5)</source>
        <translation>%1 %2: глав: %3, стихов: %4 (%5)</translation>
    </message>
    <message>
        <source>%1: book missing: %2</source>
        <translation>%1: нет книги: %2</translation>
    </message>
    <message>
        <source>%1: books missing: %2</source>
        <translation>%1: нет книг: %2</translation>
    </message>
    <message>
        <source>%1: %2 %3: chapter has no verses</source>
        <translation>%1: %2 %3: в главе нет стихов</translation>
    </message>
    <message>
        <source>Import cancelled</source>
        <translation>Импорт прерван</translation>
    </message>
    <message>
        <source>%1: no such file or folder</source>
        <translation>%1: нет такого файла или папки</translation>
    </message>
    <message>
        <source>%1: not an XML file, nor any other input the import reads: a folder of per-book text files (or one of its .txt files), a folder of USFM files or a .zip of them, an OSIS or Zefania XML file, or a SWORD module (sword:NAME or its .conf file)</source>
        <translation>%1: это не файл XML и не другой источник, который читает импорт: папка текстовых файлов по книгам (или один из её файлов .txt), папка файлов USFM или их архив .zip, файл OSIS или Zefania XML, модуль SWORD (sword:ИМЯ или его файл .conf)</translation>
    </message>
    <message>
        <source>%1: cannot open: %2</source>
        <translation>%1: не удаётся открыть: %2</translation>
    </message>
    <message>
        <source>%1: cannot read: %2</source>
        <translation>%1: не удаётся прочитать: %2</translation>
    </message>
    <message>
        <source>%1: the line is not valid UTF-8</source>
        <translation>%1: строка не в кодировке UTF-8</translation>
    </message>
    <message>
        <source>%1: expected "Abbr C:V text" with chapter and verse numbers from 1, found "%2"</source>
        <translation>%1: ожидалась строка «Книга Г:С текст» с номерами главы и стиха от 1, а найдено «%2»</translation>
    </message>
    <message>
        <source>%1: unknown book "%2"</source>
        <translation>%1: неизвестная книга «%2»</translation>
    </message>
    <message>
        <source>%1: no such folder</source>
        <translation>%1: нет такой папки</translation>
    </message>
    <message>
        <source>%1: no .txt files in the folder</source>
        <translation>%1: в папке нет файлов .txt</translation>
    </message>
    <message>
        <source>%1:%2:%3: XML error: %4</source>
        <translation>%1:%2:%3: ошибка XML: %4</translation>
    </message>
    <message>
        <source>%1: not a Zefania XML file (the root element is not XMLBIBLE)</source>
        <translation>%1: это не файл Zefania XML (корневой элемент не XMLBIBLE)</translation>
    </message>
    <message>
        <source>%1: BIBLEBOOK without a bnumber</source>
        <translation>%1: BIBLEBOOK без bnumber</translation>
    </message>
    <message>
        <source>%1: %2: CHAPTER without a cnumber from 1 (found "%3")</source>
        <translation>%1: %2: CHAPTER без cnumber от 1 (найдено «%3»)</translation>
    </message>
    <message>
        <source>%1: %2 %3: VERS without a vnumber from 1 (found "%4")</source>
        <translation>%1: %2 %3: VERS без vnumber от 1 (найдено «%4»)</translation>
    </message>
    <message>
        <source>No books folder given (the path is empty)</source>
        <translation>Папка книг не указана (путь пуст)</translation>
    </message>
    <message>
        <source>%1: not a folder the books can be written to</source>
        <translation>%1: в эту папку нельзя записать книги</translation>
    </message>
    <message>
        <source>%1: %2: the verse text holds a line break</source>
        <translation>%1: %2: в тексте стиха есть перевод строки</translation>
    </message>
    <message>
        <source>%1: %2: the verse text holds a NUL character</source>
        <translation>%1: %2: в тексте стиха есть символ NUL</translation>
    </message>
    <message>
        <source>%1: %2: character %3 is not in Windows-1251</source>
        <translation>%1: %2: символа %3 нет в кодировке Windows-1251</translation>
    </message>
    <message>
        <source>%1: larger than %2 bytes, the limit for one input file (a book file holds at most %3 bytes)</source>
        <translation>%1: больше %2 байт, предела для одного входного файла (файл книги вмещает не больше %3 байт)</translation>
    </message>
    <message>
        <source>%1:%2: the line is longer than %3 bytes, the limit for a line (a verse holds at most %4 bytes)</source>
        <translation>%1:%2: строка длиннее %3 байт, предела для строки (стих вмещает не больше %4 байт)</translation>
    </message>
    <message>
        <source>%1: %2: the verse is longer than the limit of %3 bytes</source>
        <translation>%1: %2: стих длиннее предела в %3 байт</translation>
    </message>
</context>
<context>
    <name>ImportTool</name>
    <message>
        <source>lumeria-import: give an input and, optionally, the books folder
</source>
        <translation>lumeria-import: укажите источник и, если нужно, папку книг
</translation>
    </message>
    <message>
        <source>lumeria-import: the books folder is an empty path; give a folder
</source>
        <translation>lumeria-import: папка книг задана пустым путём; укажите папку
</translation>
    </message>
    <message>
        <source>warning: %1</source>
        <translation>предупреждение: %1</translation>
    </message>
    <message>
        <source>Imported %1 books, %2 chapters, %3 verses into %4</source>
        <translation>Импортировано книг: %1, глав: %2, стихов: %3, в папку %4</translation>
    </message>
    <message>
        <source>lumeria-import: error: %1</source>
        <translation>lumeria-import: ошибка: %1</translation>
    </message>
</context>
</TS>
