// The plain-text path with its names in host itself, where they do not
// say their layer.
namespace host {

void WritePlainText();

}  // namespace host
