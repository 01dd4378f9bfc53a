/* The least a CGI program can do: print a fixed page. Load runs serve it
 * beside the viewer to show what starting a process costs on its own. */
#include <stdio.h>

int main(void) {
  fputs("Content-type: text/html\r\n\r\n<html><body>fixed page</body></html>\r\n", stdout);
  return 0;
}
