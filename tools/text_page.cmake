# Makes a plain-text document readable in any browser: an HTML page with its text as written.
# cmake -DIN=FILE.md -DOUT=FILE.html -DTITLE=... -P tools/text_page.cmake
file(READ ${IN} text)
string(REPLACE "&" "&amp;" text "${text}")
string(REPLACE "<" "&lt;" text "${text}")
string(REPLACE ">" "&gt;" text "${text}")
file(WRITE ${OUT} "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
     "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
     "<title>${TITLE}</title>\n<link rel=\"stylesheet\" href=\"veldran.css\">\n</head>\n"
     "<body class=\"text-page\">\n<p><a href=\"./\">Back to the painter</a></p>\n"
     "<pre>${text}</pre>\n</body>\n</html>\n")
